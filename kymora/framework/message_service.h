#pragma once

#include "host/message_interfaces.h"
#include "kymora/framework/message_class_list.h"
#include "kymora/hostobjects/process_object.h"
#include "platform/com/com_ptr.h"

#include <mutex>
#include <vector>

namespace kymora::framework {

class MessageFactory;

// Makes the messages the module sends; served by the class registry under MessageCreatorKey.
class MessageCreator final
    : public hostobjects::ProcessObject<IMessageCreator, IID_IMessageCreator> {
public:
    explicit MessageCreator(const MessageFactory& factory) : factory_(factory) {}

    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    // With p2 1 the message is addressed to view type p1: it carries MessageFlagViewType and
    // answers p1 through IMessageViewType; otherwise the parameter words are not kept. The
    // message of a command the message factory holds keeps a copy of its record
    // (E_INVALIDARG, no message, for a record whose descriptor holds a code no record holds).
    HRESULT Create(ULONG id, ULONG flags, ULONG p1, ULONG p2, IUnknown* object,
                   const void* data, IMessage** message) override;

private:
    const MessageFactory& factory_;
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
// that gave them is unloaded, and journals each with its message id and name. The host program
// lists them through IMessageClassList. One per process, never destroyed.
class MessageFactory final : public IMessageFactory, public IMessageClassList {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    // E_POINTER for null; E_FAIL, keeping nothing, while the host refuses registrations.
    HRESULT RegisterClassObject(ULONG reserved, IUnknown* classObject) override;

    HRESULT GetCount(ULONG* count) override;
    HRESULT GetClassObject(ULONG index, REFIID iid, void** object) override;

    // Whether a command of that message id is held.
    bool holds(ULONG id) const;

private:
    struct Held {
        ULONG id;
        ComPtr<IUnknown> object;
    };

    void drop(IUnknown* classObject);

    mutable std::mutex mutex_;
    std::vector<Held> class_objects_;
};

}  // namespace kymora::framework
