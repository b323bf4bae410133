#pragma once

#include "host/framework_interfaces.h"
#include "kymora/framework/process_object.h"

namespace kymora::calc {
class CalcRegistry;
}

namespace kymora::framework {

class MessageCreator;

// The class registry over the calculation engine's registry, so that a class object
// registered here is the one the engine finds.
class ClassRegistry final
    : public ProcessObject<IMOXClassObjectRegistry, IID_IMOXClassObjectRegistry> {
public:
    ClassRegistry(calc::CalcRegistry& registry, MessageCreator& creator);

    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    // MessageCreatorKey gives the message creator; any other key is a message id whose index
    // is 0, naming the class object registered under its class GUID. REGDB_E_CLASSNOTREG
    // (out null) when nothing is registered under the key.
    HRESULT GetClassObject(ULONG key, REFIID iid, void** object) override;
    // The class object's IMOXClassObject names its GUID by the message id it answers
    // (class id << 16, index 0). E_NOINTERFACE without IMOXClassObject, E_INVALIDARG for an id
    // the registry never gave or an index other than 0, E_FAIL when the GUID is taken.
    HRESULT RegisterClassObject(IUnknown* classObject) override;

private:
    calc::CalcRegistry& registry_;
    MessageCreator& creator_;
};

// Message-class GUIDs and their class ids, from the same registry.
class MsgIdRegistry final : public ProcessObject<IMsgIdRegistry, IID_IMsgIdRegistry> {
public:
    explicit MsgIdRegistry(calc::CalcRegistry& registry) : registry_(registry) {}

    // E_OUTOFMEMORY (id 0) once all 65535 class ids are given.
    HRESULT RegisterGuid(const GUID* guid, WORD* classId) override;
    HRESULT GetClassGuid(WORD classId, GUID* guid) override;

private:
    calc::CalcRegistry& registry_;
};

}  // namespace kymora::framework
