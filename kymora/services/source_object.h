#pragma once

// A source object of the document: a channel or stream that opens enumerators over a record.
// A minimal stand-in.

#include "platform/com/unknown.h"
#include "platform/win32/windows_types.h"

// {0E338061-A23A-474C-8081-463357BE86C9}
inline constexpr IID IID_ISourceObject = {0x0E338061, 0xA23A, 0x474C,
                                          {0x80, 0x81, 0x46, 0x33, 0x57, 0xBE, 0x86, 0xC9}};

// Source kinds: 0x40000000 events, 1 and 4 sample streams; 0x1000 asks for a positioned stream.
struct ISourceObject : IUnknown {
    // An enumerator of the record's data of that kind from `start` up to `end`, positioned at
    // `start`; one reference for the caller. E_INVALIDARG for a kind or record it lacks.
    virtual HRESULT OpenEnumerator(ULONG kind, LONG record, LONG start, LONG end,
                                   IUnknown** enumerator) = 0;

protected:
    ~ISourceObject() = default;
};
