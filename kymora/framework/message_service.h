#pragma once

#include "host/message_interfaces.h"
#include "kymora/hostobjects/process_object.h"
#include "platform/com/com_ptr.h"

#include <mutex>
#include <vector>

namespace kymora::framework {

// Makes the messages the module sends; served by the class registry under MessageCreatorKey.
class MessageCreator final
    : public hostobjects::ProcessObject<IMessageCreator, IID_IMessageCreator> {
public:
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    // The two parameter words are not kept: no message operation gives them back.
    HRESULT Create(ULONG id, ULONG flags, ULONG p1, ULONG p2, IUnknown* object,
                   const void* data, IMessage** message) override;
};

// Hands a message to the handler tree it is addressed to.
class MessageDispatcher final
    : public hostobjects::ProcessObject<IMessageDispatcher, IID_IMessageDispatcher> {
public:
    // S_OK when the target handled the message, S_FALSE when not; E_POINTER for a null message
    // or target (a disconnected sender has none).
    HRESULT Deliver(IMessage* message, IMessageHandler* target) override;
};

// Keeps the message class objects (the macro commands) registered with it until the module
// that gave them is unloaded, and journals each with its message id.
class MessageFactory final
    : public hostobjects::ProcessObject<IMessageFactory, IID_IMessageFactory> {
public:
    // E_POINTER for null; E_FAIL, keeping nothing, while the host refuses registrations.
    HRESULT RegisterClassObject(ULONG reserved, IUnknown* classObject) override;

private:
    void drop(IUnknown* classObject);

    std::mutex mutex_;
    std::vector<ComPtr<IUnknown>> class_objects_;
};

}  // namespace kymora::framework
