#pragma once

// UTF-16 to and from code points, for the string tables and for the clipboard's text blocks.

#include <string>
#include <string_view>

#include "platform/win32/windows_types.h"

namespace win32_detail {

// Surrogates and values above U+10FFFF become U+FFFD.
std::u16string to_utf16(std::wstring_view text);
// A pair of surrogates becomes one character; an unpaired surrogate becomes U+FFFD.
std::wstring from_utf16(std::u16string_view units);

// A movable global block of the text's UTF-16 units and a 0 unit, as CF_UNICODETEXT holds
// text; null when there is no memory for it.
HGLOBAL make_utf16_block(std::wstring_view text);
// The text of such a block, up to its first 0 unit or its end.
std::wstring read_utf16_block(HGLOBAL block);

}  // namespace win32_detail
