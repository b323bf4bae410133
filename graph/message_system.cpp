/*
 * Keeps a list of receivers and calls them in turn for each message, with one lock guarding both
 * the list and the delivery.
 */
#include "graph/message_system.h"

#include <algorithm>

namespace MessSys {

bool MessageReceiver::Receive(Message&) { return false; }

MessageSender::MessageSender() { InitializeCriticalSection(&m_lock); }

MessageSender::~MessageSender() { DeleteCriticalSection(&m_lock); }

void MessageSender::AddReceiver(MessageReceiver* receiver)
{
    if (receiver == nullptr) return;
    EnterCriticalSection(&m_lock);
    m_receivers.push_back(receiver);
    LeaveCriticalSection(&m_lock);
}

void MessageSender::RemoveReceiver(MessageReceiver* receiver)
{
    EnterCriticalSection(&m_lock);
    const auto found = std::find(m_receivers.begin(), m_receivers.end(), receiver);
    if (found != m_receivers.end()) m_receivers.erase(found);
    LeaveCriticalSection(&m_lock);
}

void MessageSender::Send(Message& message)
{
    EnterCriticalSection(&m_lock);
    // Delivery walks a copy, because a receiver may add or remove entries while it runs: the lock
    // lets its own thread in again. A newcomer waits for the next message, and Receive's result
    // does not stop the round.
    const std::vector<MessageReceiver*> receivers = m_receivers;
    for (MessageReceiver* receiver : receivers)
        if (std::find(m_receivers.begin(), m_receivers.end(), receiver) != m_receivers.end())
            receiver->Receive(message);
    LeaveCriticalSection(&m_lock);
}

}  // namespace MessSys
