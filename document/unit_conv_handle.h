#pragma once

// A channel's units object as the module hands it to the host: bound through the host's units
// service, which must know the object's conversion record.

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

namespace Tavrin {

class UnitConvHandle {
public:
    // A null object leaves the handle as it is. Otherwise the units service answers the size of
    // the object's conversion record, and may put another object in its place; any size but the
    // one the module knows (144) throws XVSK 0xA0048210, "Units size mismatch in
    // UnitConvHandle::Bind()", the handle left as it was.
    void Bind(IUnknown* units);
    IUnknown* Get() const { return m_units.Get(); }

private:
    ComPtr<IUnknown> m_units;
};

}  // namespace Tavrin
