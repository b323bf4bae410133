#include "kymora/framework/message_service.h"

#include "kymora/framework/message.h"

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
    std::lock_guard lock(mutex_);
    class_objects_.emplace_back(classObject);
    return S_OK;
}

}  // namespace kymora::framework
