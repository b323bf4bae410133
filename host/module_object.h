#pragma once

// The module object: made for the library's instance handle when the library loads, destroyed
// when it unloads. Resources of the module are found through its instance handle.

#include "platform/owl/module.h"

namespace Tavrin {

// Null before load and after unload (and in programs that link the module's folders directly
// and make none).
OWL::TModule* Module();
void SetModule(OWL::TModule* module);
// The module object's instance handle, or null without one.
HINSTANCE ModuleInstanceHandle();

}  // namespace Tavrin
