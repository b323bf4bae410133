#include "host/host_seams_binding.h"

#include "foundation/host_seams.h"
#include "host/host_getters.h"

namespace MOX {
namespace {

IPrefixedUnitFactory* PrefixedUnitFactory()
{
    IUnknown* factory = GetObjectFactory();
    if (factory == nullptr) return nullptr;
    IPrefixedUnitFactory* units = nullptr;
    const HRESULT hr =
        factory->QueryInterface(IID_IPrefixedUnitFactory, reinterpret_cast<void**>(&units));
    if (FAILED(hr) || units == nullptr)
        return nullptr;
    // Part of the object factory, which the host keeps for the process.
    units->Release();
    return units;
}

}  // namespace

void ConnectHostSeams()
{
    VSK::HostSeams::SetObjectFactoryGetter(PrefixedUnitFactory);
    VSK::HostSeams::SetApplicationObjectGetter(GetApplicationObject);
}

}  // namespace MOX
