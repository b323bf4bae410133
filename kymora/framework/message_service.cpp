#include "kymora/framework/message_service.h"

#include "kymora/framework/macro_command_id.h"
#include "kymora/framework/message.h"
#include "kymora/hostobjects/registration_journal.h"

#include <algorithm>
#include <new>

namespace kymora::framework {

HRESULT MessageCreator::Create(ULONG id, ULONG flags, ULONG, ULONG, IUnknown* object,
                               const void* data, IMessage** message)
{
    if (message == nullptr) return E_POINTER;
    *message = new (std::nothrow) Message(id, flags, object, data);
    return *message != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT MessageDispatcher::Deliver(IMessage* message, IMessageHandler* target)
{
    if (message == nullptr || target == nullptr) return E_POINTER;
    // A handler may drop the last reference to itself or to the message while it handles it.
    const ComPtr<IMessage> keptMessage(message);
    const ComPtr<IMessageHandler> keptTarget(target);
    return target->HandleMessage(message) != 0 ? S_OK : S_FALSE;
}

HRESULT MessageFactory::RegisterClassObject(ULONG, IUnknown* classObject)
{
    if (classObject == nullptr) return E_POINTER;
    // Held while it arrives, so that an object handed over without a reference and refused is
    // destroyed here.
    const ComPtr<IUnknown> held(classObject);
    hostobjects::RegistrationEntry entry;
    entry.receiver = hostobjects::Receiver::message_factory;
    entry.kind = hostobjects::RegistrationKind::macro_command;
    entry.id = macro_command_id(classObject);
    auto& journal = hostobjects::registration_journal();
    if (journal.refusing()) {
        entry.answer = E_FAIL;
        journal.append(std::move(entry));
        return E_FAIL;
    }
    {
        std::lock_guard lock(mutex_);
        class_objects_.push_back(held);
    }
    journal.append(std::move(entry), [this, classObject] { drop(classObject); });
    return S_OK;
}

void MessageFactory::drop(IUnknown* classObject)
{
    ComPtr<IUnknown> dropped;
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(
        class_objects_.begin(), class_objects_.end(),
        [classObject](const ComPtr<IUnknown>& kept) { return kept.Get() == classObject; });
    if (found == class_objects_.end()) return;
    dropped = std::move(*found);
    class_objects_.erase(found);
}

}  // namespace kymora::framework
