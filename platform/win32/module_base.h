#pragma once

// How modules are told apart inside the stand-in.

#include "platform/win32/windows_types.h"

namespace win32_detail {

// The module whose image holds the address, or null.
HMODULE module_of_address(const void* address);
HMODULE main_program_module();

}  // namespace win32_detail
