#pragma once

#include <string_view>

#include "foundation/wide_string.h"
#include "platform/com/hresult.h"

namespace VSK {

// The readable text of a code: the maker's codes (0xA004xxxx) from the main program's string
// table, any other from the system's message table; empty when there is none.
String CodeText(HRESULT code);

// A system message as the log and the user see it: a closing CR LF cut and a full stop added
// to a text of more than one unit; a text of only CR LF becomes empty.
String SystemMessageText(std::wstring_view message);

} // namespace VSK
