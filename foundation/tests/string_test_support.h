#pragma once

#include "foundation/wide_string.h"

// The reference count of a string's representation.
inline ULONG RefCount(const VSK::String& text)
{
    IVSKString* rep = text.GetInterface();
    return rep->Release();
}
