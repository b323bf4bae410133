#pragma once

// UTF-8 to and from code points, for the code-page conversions and for file names.

#include <string>
#include <string_view>

namespace win32_detail {

// Each maximal invalid subsequence becomes one U+FFFD; `invalid` tells whether any did.
std::wstring decode_utf8(std::string_view bytes, bool& invalid);
// Surrogates and values above U+10FFFF become U+FFFD.
std::string encode_utf8(std::wstring_view text);

}  // namespace win32_detail
