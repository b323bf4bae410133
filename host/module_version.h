#pragma once

#include "platform/win32/windows_types.h"

namespace Tavrin {

// The module's version resource, registered for its instance while it is loaded. It is a
// release build: VSK::ShowPreReleaseVersion shows nothing for it.
void RegisterModuleVersion(HINSTANCE instance);
void UnregisterModuleVersion(HINSTANCE instance);

}  // namespace Tavrin
