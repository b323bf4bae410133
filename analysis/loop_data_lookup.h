#pragma once

// How a calculation reaches the module's loop data: from the context the host created it with
// to the host document, and from the host document to the loop data among its child data.

#include "host/vazor_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

// The host document whose calculations are given `context`; null when the host knows none.
ComPtr<IUnknown> FindContextDocument(ULONG context);

// The loop data a host document keeps (child data of the module document's type 5); null
// when it keeps none.
ComPtr<ITavrinLoopData> FindLoopData(IUnknown* hostDocument);

}  // namespace Tavrin
