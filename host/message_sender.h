#pragma once

// The part of every module object that sends host messages: the message creator makes a
// message from a record and the dispatcher delivers it to a target.

#include "host/message_interfaces.h"
#include "platform/com/com_ptr.h"

// A message as its sender builds it: id, flags and the payload the message class defines.
template <class Payload>
struct MessageRecord {
    ULONG id;
    ULONG flags;
    Payload data;
};

class MOXMessageSender {
public:
    MOXMessageSender() = default;
    MOXMessageSender(const MOXMessageSender&) = delete;
    MOXMessageSender& operator=(const MOXMessageSender&) = delete;
    virtual ~MOXMessageSender() = default;

    // Delivers `message` to `target`, stamped with this part as its sender for the delivery.
    // E_FAIL when sending is disabled or there is no dispatcher, E_POINTER for no message;
    // else the dispatcher's result.
    virtual HRESULT Send(IMessageHandler* target, IMessage* message);
    // Leaves the chain: no target any more.
    virtual void Disconnect();

    template <class Payload>
    HRESULT SendMessage(IMessageHandler* target, const MessageRecord<Payload>& record,
                        ULONG extraFlags)
    {
        return CreateAndSend(target, record.id, record.flags | extraFlags, 0, 0, nullptr,
                             &record.data);
    }
    template <class Payload>
    HRESULT SendMessageWithObject(IMessageHandler* target, const MessageRecord<Payload>& record,
                                  const ComPtr<IUnknown>& object, ULONG extraFlags)
    {
        return CreateAndSend(target, record.id, record.flags | extraFlags, 0, 0, object.Get(),
                             &record.data);
    }
    template <class Payload>
    HRESULT SendMessageWithParams(IMessageHandler* target, const MessageRecord<Payload>& record,
                                  ULONG extraFlags, ULONG p1, ULONG p2)
    {
        return CreateAndSend(target, record.id, record.flags | extraFlags, p1, p2, nullptr,
                             &record.data);
    }

    // Where this part's messages are normally addressed: the root of its handler chain.
    IMessageHandler* Target() const { return m_target; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

protected:
    // `target` is held with a reference only when `reference` is true.
    void SetTarget(IMessageHandler* target, bool reference);
    void ClearTarget();

private:
    // A failing creator's result is answered unchanged; a creator that makes no message, or
    // none at all, gives E_FAIL; nothing is sent then.
    HRESULT CreateAndSend(IMessageHandler* target, ULONG id, ULONG flags, ULONG p1, ULONG p2,
                          IUnknown* object, const void* data);

    IMessageHandler* m_target = nullptr;
    ComPtr<IMessageHandler> m_targetRef;
    bool m_enabled = true;
};
