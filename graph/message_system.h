#pragma once

// The graph library's messages: a sender hands message objects to the receivers registered with
// it, in the order they registered, holding its own lock while it delivers. Messages are made
// by the sender for the call and matched by their type.

#include <vector>

#include "platform/com/critical_section.h"

namespace MessSys {

class Message {
public:
    virtual ~Message() = default;

    ULONG Word = 0;
};

class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    // True when the message was handled here.
    virtual bool Receive(Message& message);
};

class MessageSender {
public:
    MessageSender();
    virtual ~MessageSender();
    MessageSender(const MessageSender&) = delete;
    MessageSender& operator=(const MessageSender&) = delete;

    // A null receiver is not added.
    void AddReceiver(MessageReceiver* receiver);
    // The first entry of `receiver`; nothing when it is absent.
    void RemoveReceiver(MessageReceiver* receiver);
    // To every receiver in order of registration. One removed by an earlier receiver's
    // handling is not called.
    void Send(Message& message);
    bool HasReceivers() const { return !m_receivers.empty(); }
    const std::vector<MessageReceiver*>& Receivers() const { return m_receivers; }

private:
    std::vector<MessageReceiver*> m_receivers;
    CRITICAL_SECTION m_lock{};
};

}  // namespace MessSys
