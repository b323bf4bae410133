#pragma once

#include <ostream>

namespace VSK {

// Inserts narrow text converted from the thread's ANSI code page (std's own inserter widens
// each byte on its own); null inserts nothing.
std::wostream& operator<<(std::wostream& stream, const char* text);

} // namespace VSK
