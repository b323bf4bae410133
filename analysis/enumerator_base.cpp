/*
 * Supplies the units object for "?" from the host's factory, clearing the receiver's pointer
 * before the first step that can fail.
 */
#include "analysis/enumerator_base.h"

#include "foundation/host_seams.h"

namespace EEH3 {

HRESULT EnumeratorBase::GetUnits(IUnitName** units) const
{
    if (units == nullptr)
        return E_POINTER;
    *units = nullptr;
    IPrefixedUnitFactory* factory = VSK::HostSeams::GetObjectFactory();
    if (factory == nullptr)
        return E_FAIL;
    return factory->CreateUnits(L"?", 1, units);
}

}  // namespace EEH3
