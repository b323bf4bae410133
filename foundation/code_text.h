#pragma once

#include "foundation/wide_string.h"
#include "platform/com/hresult.h"

namespace VSK {

// The readable text of a code: the maker's codes (0xA004xxxx) from the main program's string
// table, any other from the system's message table; empty when there is none.
String CodeText(HRESULT code);

} // namespace VSK
