#pragma once

#include "host/framework_interfaces.h"
#include "kymora/hostobjects/process_object.h"

namespace kymora::calc {
class CalcRegistry;
}

namespace kymora::framework {

class MessageCreator;
class ViewTypeNames;

// The class registry over the calculation engine's registry, so that a class object
// registered here is the one the engine finds.
class ClassRegistry final
    : public hostobjects::ProcessObject<IMOXClassObjectRegistry, IID_IMOXClassObjectRegistry> {
public:
    ClassRegistry(calc::CalcRegistry& registry, MessageCreator& creator, ViewTypeNames& names);

    // A new two-value message (kymora/hostobjects/value_pair_message.h) of `messageId`.
    HRESULT CreateMessage(ULONG reserved, ULONG messageId, REFIID iid, void** message) override;
    HRESULT Reserved4() override { return E_NOTIMPL; }
    // MessageCreatorKey gives the message creator, the host services' keys their services
    // (kymora/hostobjects); any other key is the message id a class object was registered
    // under, or else an event type's key (its colour object). REGDB_E_CLASSNOTREG (out null)
    // when nothing is registered under the key.
    HRESULT GetClassObject(ULONG key, REFIID iid, void** object) override;
    // Registered under the message id the class object answers (IMOXClassObject, or the type
    // id of an IPODEventDrawClass): its class GUID's class id << 16, or-ed with an index of its
    // own. E_NOINTERFACE without either, E_INVALIDARG for a class id the registry never gave
    // (or id 0), E_FAIL when the id is taken, and E_FAIL without keeping the object while the
    // host refuses registrations. Each registration is journalled with what the object
    // reports. A view class's type name names its view type until it is released.
    HRESULT RegisterClassObject(IUnknown* classObject) override;

private:
    calc::CalcRegistry& registry_;
    MessageCreator& creator_;
    ViewTypeNames& names_;
};

// Message-class GUIDs and their class ids, from the same registry; the names of the view
// types registered.
class MsgIdRegistry final : public hostobjects::ProcessObject<IMsgIdRegistry, IID_IMsgIdRegistry> {
public:
    MsgIdRegistry(calc::CalcRegistry& registry, const ViewTypeNames& names)
        : registry_(registry), names_(names)
    {
    }

    // E_OUTOFMEMORY (id 0) once all 65535 class ids are given.
    HRESULT RegisterGuid(const GUID* guid, WORD* classId) override;
    HRESULT GetClassGuid(WORD classId, GUID* guid) override;
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT GetIdName(ULONG reserved, ULONG id, BSTR* name) override;
    // Without regard to the case of ASCII letters.
    HRESULT GetIdByName(ULONG reserved, BSTR name, ULONG* id) override;

private:
    calc::CalcRegistry& registry_;
    const ViewTypeNames& names_;
};

}  // namespace kymora::framework
