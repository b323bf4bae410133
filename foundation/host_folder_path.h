#pragma once

#include <string>

#include "foundation/wide_string.h"

namespace VSK {

// The host executable's folder, then the argument's folder part, name and extension; the
// argument unchanged when the executable's path is unavailable.
std::wstring HostFolderPath(const std::wstring& relative);
// A string of one apostrophe.
String MakeApostropheString();

}  // namespace VSK
