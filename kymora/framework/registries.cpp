#include "kymora/framework/registries.h"

#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/framework/class_object_report.h"
#include "kymora/framework/message_service.h"
#include "kymora/hostobjects/host_services.h"
#include "kymora/hostobjects/registration_journal.h"
#include "kymora/hostobjects/value_pair_message.h"

#include <stdexcept>

namespace kymora::framework {

ClassRegistry::ClassRegistry(calc::CalcRegistry& registry, MessageCreator& creator)
    : registry_(registry), creator_(creator)
{
}

HRESULT ClassRegistry::GetClassObject(ULONG key, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (key == MessageCreatorKey) return creator_.QueryInterface(iid, object);
    if (IUnknown* service = hostobjects::host_service(key))
        return service->QueryInterface(iid, object);
    const ComPtr<IUnknown> found = registry_.find_object(static_cast<std::uint32_t>(key));
    if (!found) return REGDB_E_CLASSNOTREG;
    return found->QueryInterface(iid, object);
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
    if (!report.named)
        entry.answer = E_NOINTERFACE;
    else if (journal.refusing())
        entry.answer = E_FAIL;
    else
        entry.answer = registry_.register_object(report.key, classObject);
    const HRESULT answer = entry.answer;
    if (answer == S_OK) {
        calc::CalcRegistry* registry = &registry_;
        const ULONG key = report.key;
        journal.append(std::move(entry), [registry, key] { registry->revoke_object(key); });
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
    const std::optional<GUID> found = registry_.class_guid(classId);
    *guid = found.value_or(GUID{});
    return found ? S_OK : S_FALSE;
}

}  // namespace kymora::framework
