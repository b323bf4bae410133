#include "kymora/framework/host_object_factory.h"

#include "kymora/calc/prefixed_units.h"

namespace kymora::framework {

HRESULT HostObjectFactory::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IPrefixedUnitFactory) return calc::prefixed_unit_factory()->QueryInterface(iid, object);
    if (iid != IID_IUnknown && iid != IID_IMOXObjectFactory) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IUnknown*>(this);
    return S_OK;
}

}  // namespace kymora::framework
