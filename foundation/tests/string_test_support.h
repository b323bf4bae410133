#pragma once

#include "foundation/wide_string.h"

#include <string>

// The reference count of a string's representation.
inline ULONG RefCount(const VSK::String& text)
{
    IVSKString* rep = text.GetInterface();
    return rep->Release();
}

// A string's characters, for comparing with a literal.
inline std::wstring Text(const VSK::String& s) { return std::wstring(s.CStr(), s.Length()); }
