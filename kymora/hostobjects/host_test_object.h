#pragma once

#include "host/host_test_object.h"
#include "kymora/hostobjects/counted_object.h"

namespace kymora::hostobjects {

// The host document's item 16 ({AD6CD303-...}): every slot answers E_NOTIMPL until a user of a
// slot gives it a body over the document's records. Made with no reference.
class HostTestObject final : public CountedObject<HostTestObjectSlots> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IHostTestObject
                      ? static_cast<IHostTestObject*>(this)
                      : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
};

}  // namespace kymora::hostobjects
