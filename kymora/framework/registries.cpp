/*
 * Serves class objects by key, takes in new ones, and translates between GUIDs, class ids and view
 * type names. A registration is first described by report_class_object, then offered to the
 * engine's registry, and journalled whether it was accepted or not. An accepted one is journalled
 * with an action that takes the object and its view type name back. ClassRegistry writes the names
 * and MsgIdRegistry only reads them.
 */
#include "kymora/framework/registries.h"

#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/framework/class_object_report.h"
#include "kymora/framework/message_service.h"
#include "kymora/framework/view_type_names.h"
#include "kymora/hostobjects/event_types.h"
#include "kymora/hostobjects/host_services.h"
#include "kymora/hostobjects/registration_journal.h"
#include "kymora/hostobjects/value_pair_message.h"

#include <stdexcept>

namespace kymora::framework {

ClassRegistry::ClassRegistry(calc::CalcRegistry& registry, MessageCreator& creator,
                             ViewTypeNames& names)
    : registry_(registry), creator_(creator), names_(names)
{
}

HRESULT ClassRegistry::GetClassObject(ULONG key, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // The order settles a shared key: the creator and the host services come before registered
    // class objects, and an event type answers only when no class object has the key.
    if (key == MessageCreatorKey) return creator_.QueryInterface(iid, object);
    if (IUnknown* service = hostobjects::host_service(key))
        return service->QueryInterface(iid, object);
    const ComPtr<IUnknown> found = registry_.find_object(static_cast<std::uint32_t>(key));
    if (found) return found->QueryInterface(iid, object);
    if (IUnknown* type = hostobjects::event_type_object(key))
        return type->QueryInterface(iid, object);
    return REGDB_E_CLASSNOTREG;
}

HRESULT ClassRegistry::CreateMessage(ULONG, ULONG messageId, REFIID iid, void** message)
{
    return hostobjects::create_value_pair_message(messageId, iid, message);
}

HRESULT ClassRegistry::RegisterClassObject(IUnknown* classObject)
{
    if (classObject == nullptr) return E_POINTER;
    // Held while it is looked at, so that an object handed over without a reference and then
    // refused is destroyed here.
    const ComPtr<IUnknown> held(classObject);
    const ClassObjectReport report = report_class_object(registry_, classObject);
    hostobjects::RegistrationEntry entry = report.entry;
    entry.receiver = hostobjects::Receiver::class_registry;
    auto& journal = hostobjects::registration_journal();
    // E_NOINTERFACE wins over the journal's refusal, and register_object runs only when both
    // checks pass, so a refused object never reaches the engine.
    if (!report.named)
        entry.answer = E_NOINTERFACE;
    else if (journal.refusing())
        entry.answer = E_FAIL;
    else
        entry.answer = registry_.register_object(report.key, classObject);
    // Copied out because entry is moved into the journal before the return.
    const HRESULT answer = entry.answer;
    if (answer == S_OK) {
        calc::CalcRegistry* registry = &registry_;
        ViewTypeNames* names = &names_;
        const ULONG key = report.key;
        if (entry.kind == hostobjects::RegistrationKind::view_class) names_.add(key, entry.name);
        // Captures the key by value, since this call's locals are gone when the action runs later.
        // The name is removed for every kind, even where none was added.
        journal.append(std::move(entry), [registry, names, key] {
            names->remove(key);
            registry->revoke_object(key);
        });
    } else {
        journal.append(std::move(entry));
    }
    return answer;
}

HRESULT MsgIdRegistry::RegisterGuid(const GUID* guid, WORD* classId)
{
    if (guid == nullptr || classId == nullptr) return E_POINTER;
    try {
        *classId = registry_.class_id(*guid);
    } catch (const std::length_error&) {
        *classId = 0;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT MsgIdRegistry::GetClassGuid(WORD classId, GUID* guid)
{
    if (guid == nullptr) return E_POINTER;
    // An unknown id gives the zero GUID and S_FALSE, which SUCCEEDED accepts, so callers must
    // compare with S_OK.
    const std::optional<GUID> found = registry_.class_guid(classId);
    *guid = found.value_or(GUID{});
    return found ? S_OK : S_FALSE;
}

HRESULT MsgIdRegistry::GetIdName(ULONG, ULONG id, BSTR* name)
{
    if (name == nullptr) return E_POINTER;
    const std::optional<std::wstring> found = names_.name(id);
    *name = found ? SysAllocString(found->c_str()) : nullptr;
    return found ? S_OK : E_INVALIDARG;
}

HRESULT MsgIdRegistry::GetIdByName(ULONG, BSTR name, ULONG* id)
{
    if (id == nullptr) return E_POINTER;
    // SysStringLen reads the stored length, so embedded nulls count as part of the name. A null
    // name is treated as unknown.
    const std::optional<ULONG> found =
        name != nullptr ? names_.id(std::wstring_view(name, SysStringLen(name))) : std::nullopt;
    *id = found.value_or(0);
    return found ? S_OK : E_INVALIDARG;
}

}  // namespace kymora::framework
