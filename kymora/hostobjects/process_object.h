#pragma once

#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

namespace kymora::hostobjects {

// A host object of which the process has one that is never destroyed: AddRef and Release
// answer 1, and it answers IUnknown and its own interface only.
template <class Interface, const IID& Iid>
class ProcessObject : public Interface {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        if (iid != IID_IUnknown && iid != Iid) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<Interface*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

protected:
    ProcessObject() = default;
    ~ProcessObject() = default;
};

}  // namespace kymora::hostobjects
