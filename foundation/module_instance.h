#pragma once

#include "platform/win32/windows_types.h"

namespace VSK {

// The handle of the binary this code is linked into: the module's library, or the program
// that links the foundation directly.
HINSTANCE ModuleInstance();

} // namespace VSK
