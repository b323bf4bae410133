#pragma once

#include "foundation/ivsk_string.h"

// The typed binary streams as host components see them. The tables keep the slots of
// operations this library never offered; they answer E_NOTIMPL.

struct IBinInStream : IUnknown {
    virtual HRESULT GetStatus() = 0;
    virtual HRESULT GetPosition(ULONG* position) = 0;
    virtual HRESULT Unused6() = 0;
    virtual HRESULT ReadByte(BYTE* value) = 0;
    virtual HRESULT ReadUShort(USHORT* value) = 0;
    virtual HRESULT ReadULong(ULONG* value) = 0;
    virtual HRESULT ReadFloat(float* value) = 0;
    virtual HRESULT ReadDouble(double* value) = 0;
    virtual HRESULT ReadBytes(void* buffer, ULONG count) = 0;
    virtual HRESULT Unused13() = 0;
    virtual HRESULT Unused14() = 0;
    virtual HRESULT Unused15() = 0;
    virtual HRESULT Unused16() = 0;
    virtual HRESULT Unused17() = 0;
    virtual HRESULT Unused18() = 0;
    // The text with one reference for the caller.
    virtual HRESULT ReadString(IVSKString** text) = 0;
    virtual HRESULT GetVersion(ULONG* version) = 0;
    virtual HRESULT ReadShort(SHORT* value) = 0;
    virtual HRESULT ReadLong(LONG* value) = 0;
    virtual HRESULT ReadLongLong(LONGLONG* value) = 0;
    virtual HRESULT ReadULongLong(ULONGLONG* value) = 0;

protected:
    ~IBinInStream() = default;
};

struct IBinOutStream : IUnknown {
    virtual HRESULT GetStatus() = 0;
    virtual HRESULT GetPosition(ULONG* position) = 0;
    virtual HRESULT Seek(ULONG offset) = 0;
    virtual HRESULT Unused7() = 0;
    virtual HRESULT WriteByte(char value) = 0;
    // value mod 0x10000.
    virtual HRESULT WriteUShort(ULONG value) = 0;
    virtual HRESULT WriteULong(ULONG value) = 0;
    virtual HRESULT WriteFloat(float value) = 0;
    virtual HRESULT WriteDouble(double value) = 0;
    virtual HRESULT WriteBytes(const void* buffer, ULONG count) = 0;
    virtual HRESULT Unused14() = 0;
    virtual HRESULT Unused15() = 0;
    virtual HRESULT Unused16() = 0;
    virtual HRESULT Unused17() = 0;
    virtual HRESULT Unused18() = 0;
    virtual HRESULT Unused19() = 0;
    virtual HRESULT WriteString(IVSKString* text) = 0;
    virtual HRESULT WriteLongLong(ULONG low, ULONG high) = 0;
    virtual void Flush() = 0;
    virtual void Reset() = 0;

protected:
    ~IBinOutStream() = default;
};
