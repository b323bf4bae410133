#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// Wide text (titles, units) as UTF-8 for the terminal.
std::string utf8(std::wstring_view text);
// A text that a recording or a document holds (a title, a unit, a calculation) as a message
// quotes it: UTF-8 with its control characters as \xNN, so that the message stays one line and
// no escape sequence reaches the terminal.
std::string quoted_text(std::wstring_view text);

// A number in at most `digits` significant digits, in the classic locale; "NaN" for NaN.
std::string number_text(double value, int digits = 6);
// The shortest text that reads back to the same double; "NaN" for NaN.
std::string shortest_text(double value);
// A 32-bit word as eight hexadecimal digits after 0x, as message and command ids are written.
std::string hex_word(std::uint32_t word);

}  // namespace app
