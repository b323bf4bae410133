#pragma once

// The maker's extensions of the byte store, storage and stream interfaces.

#include "platform/com/lock_bytes.h"
#include "platform/com/storage.h"

struct IVSKLockBytes : ILockBytes {
    // Where a directly addressable image of the file starts; null when there is none.
    virtual BYTE* ImageBase() = 0;
    virtual HRESULT QueryValue(ULONG_PTR* value) = 0;
    virtual HRESULT Notify(DWORD value) = 0;

protected:
    ~IVSKLockBytes() = default;
};

struct IVSKStorage : IStorage {
    // The byte store's value; S_FALSE and 0 when the store has no extension.
    virtual HRESULT QueryLockBytesValue(ULONG_PTR* value) = 0;
    // The byte store with a reference added; S_FALSE when there is none.
    virtual HRESULT GetLockBytes(ILockBytes** store) = 0;
    virtual HRESULT NotifyLockBytes(DWORD value) = 0;

protected:
    ~IVSKStorage() = default;
};

struct IVSKStream : IStream {
    // The address of `length` bytes from `position` in the store's image, when they lie
    // there in one piece; else S_FALSE and null.
    virtual HRESULT DirectAddress(ULONGLONG position, ULONG length, BYTE** address) = 0;
    virtual HRESULT QueryLockBytesValue(ULONG_PTR* value) = 0;
    virtual HRESULT GetLockBytes(ILockBytes** store) = 0;

protected:
    ~IVSKStream() = default;
};

// {DA70517F-8F03-403C-B8B2-4D850F81A60D}
inline constexpr IID IID_IVSKLockBytes = {0xDA70517F, 0x8F03, 0x403C,
                                          {0xB8, 0xB2, 0x4D, 0x85, 0x0F, 0x81, 0xA6, 0x0D}};
// {4676C05E-64A5-4278-A545-698DC73D18B7}
inline constexpr IID IID_IVSKStorage = {0x4676C05E, 0x64A5, 0x4278,
                                        {0xA5, 0x45, 0x69, 0x8D, 0xC7, 0x3D, 0x18, 0xB7}};
// {C0245550-1852-11D1-994C-00C0DF492697}
inline constexpr IID IID_IVSKStream = {0xC0245550, 0x1852, 0x11D1,
                                       {0x99, 0x4C, 0x00, 0xC0, 0xDF, 0x49, 0x26, 0x97}};
