#pragma once

#include "kymora/calc/calc_interfaces.h"

namespace EEH3 {

// The unit side of every event enumerator: its events carry no unit of their own.
class EnumeratorBase {
public:
    // The host's units object for the unit text "?", with a reference for the receiver; a
    // failure when the host offers no unit factory.
    HRESULT GetUnits(IUnitName** units) const;
};

}  // namespace EEH3
