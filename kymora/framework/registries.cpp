#include "kymora/framework/registries.h"

#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/framework/message_service.h"

#include <optional>
#include <stdexcept>

namespace kymora::framework {
namespace {

// The GUID a message id names, when its index is 0 and its class id was given.
std::optional<GUID> class_guid_of(const calc::CalcRegistry& registry, ULONG messageId)
{
    if ((messageId & 0xFFFF) != 0) return std::nullopt;
    const auto classId = static_cast<std::uint16_t>(messageId >> 16);
    if (classId == 0) return std::nullopt;
    return registry.class_guid(classId);
}

}  // namespace

ClassRegistry::ClassRegistry(calc::CalcRegistry& registry, MessageCreator& creator)
    : registry_(registry), creator_(creator)
{
}

HRESULT ClassRegistry::GetClassObject(ULONG key, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (key == MessageCreatorKey) return creator_.QueryInterface(iid, object);
    const std::optional<GUID> clsid = class_guid_of(registry_, key);
    const ComPtr<IUnknown> found = clsid ? registry_.find_object(*clsid) : nullptr;
    if (!found) return REGDB_E_CLASSNOTREG;
    return found->QueryInterface(iid, object);
}

HRESULT ClassRegistry::RegisterClassObject(IUnknown* classObject)
{
    if (classObject == nullptr) return E_POINTER;
    ComPtr<IMOXClassObject> named;
    if (FAILED(classObject->QueryInterface(
            IID_IMOXClassObject, reinterpret_cast<void**>(named.ReleaseAndGetAddressOf()))) ||
        !named)
        return E_NOINTERFACE;
    ULONG messageId = 0;
    if (FAILED(named->GetMessageId(&messageId))) return E_INVALIDARG;
    const std::optional<GUID> clsid = class_guid_of(registry_, messageId);
    if (!clsid) return E_INVALIDARG;
    return registry_.register_class(*clsid, classObject);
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
