#pragma once

// The module's string-table texts the views show, each loaded once.

#include "foundation/wide_string.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

// Text `id` of the module's string table, with the branding words replaced.
const VSK::String& ModuleText(UINT id);
// Format text `id` with its one placeholder filled by `value`.
VSK::String ModuleTextWith(UINT id, const VSK::String& value);

}  // namespace Tavrin
