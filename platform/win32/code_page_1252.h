#pragma once

// Code page 1252 (Western European), byte by byte.

namespace win32_detail {

wchar_t cp1252_to_wide(unsigned char byte);
// False when the character has no byte in the code page.
bool wide_to_cp1252(wchar_t character, unsigned char& byte);

}  // namespace win32_detail
