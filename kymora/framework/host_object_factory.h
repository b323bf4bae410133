#pragma once

#include "host/framework_interfaces.h"
#include "kymora/hostobjects/process_object.h"

namespace kymora::framework {

// The host object factory the module fetches under the key MsgIdClass<&ObjectFactoryKeyGUID,0>:
// it answers IID_IMOXObjectFactory with itself and hands out the engine's prefixed-unit factory.
class HostObjectFactory final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

}  // namespace kymora::framework
