#pragma once

// An optional interface of an axis, for the steps that need it.

#include "graph/graph_services_interfaces.h"
#include "platform/com/com_ptr.h"

namespace MGraph1 {

// Null for a null axis or one that does not answer `iid`.
template <class Interface>
ComPtr<Interface> AxisInterface(IGraphAxis* axis, REFIID iid)
{
    ComPtr<Interface> found;
    if (axis != nullptr &&
        FAILED(axis->QueryInterface(iid, reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()))))
        found.Reset();
    return found;
}

}  // namespace MGraph1
