#pragma once

// The host's calculation classes as the module reaches them: class ids through the host's
// message-id registry, class objects through its class registry. Never the engine itself: the
// module holds no copy of the host's state.

#include "kymora/calc/calc_interfaces.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {

// The 16-bit class id the host gives `clsid`; 0 while the host has no message-id registry.
WORD HostCalcClassId(const GUID& clsid);

// The host's class object of `clsid`; null when the host has none.
ComPtr<ICalcEnumClass2> FindHostCalcClass(const GUID& clsid);
// The host's calculation class registered under a message id; null when the host has none.
ComPtr<ICalcEnumClass2> FindHostCalcClass(ULONG messageId);

}  // namespace Tavrin
