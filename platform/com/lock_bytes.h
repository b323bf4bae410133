#pragma once

// The byte store beneath a compound file: reads and writes at absolute offsets.

#include "platform/com/storage_types.h"
#include "platform/com/unknown.h"

struct ILockBytes : IUnknown {
    // A read past the end returns S_OK with fewer bytes than asked.
    virtual HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) = 0;
    virtual HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count,
                            ULONG* written) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count,
                                 DWORD lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

protected:
    ~ILockBytes() = default;
};

// {0000000A-0000-0000-C000-000000000046}
inline constexpr IID IID_ILockBytes = {0x0000000A, 0x0000, 0x0000,
                                       {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
