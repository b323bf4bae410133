#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win32/windows_types.h"

namespace VSK {

// Text where it leaves the process as UTF-16LE. A pair of surrogates is one character in
// memory; an unpaired surrogate is kept as a unit of its own both ways, so stored text comes
// back unit for unit.
std::wstring DecodeUtf16LE(const BYTE* bytes, std::size_t units);
// A character above U+10FFFF, which UTF-16 cannot hold, is written as U+FFFD.
void AppendUtf16LE(std::vector<BYTE>& out, const wchar_t* text, std::size_t count);
// The text as the clipboard's CF_UNICODETEXT takes it: a movable global block of its UTF-16LE
// units and a 0 unit, (units + 1) × 2 bytes; null when the memory cannot be had.
HGLOBAL NewUnicodeTextBlock(const wchar_t* text, std::size_t count);

} // namespace VSK
