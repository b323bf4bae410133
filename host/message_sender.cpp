/*
 * Makes messages, stamps them with their sender and passes them to the host's dispatcher; the
 * SendMessage templates reach Send through CreateAndSend. The target kept here is only what
 * Target() answers, as Send delivers to the target it is given.
 */
#include "host/message_sender.h"

#include "host/host_getters.h"

HRESULT MOXMessageSender::Send(IMessageHandler* target, IMessage* message)
{
    if (!m_enabled) return E_FAIL;
    if (message == nullptr) return E_POINTER;
    // Keeps the message alive until SetSender(nullptr) below, even if the delivery drops the other
    // references.
    const ComPtr<IMessage> held(message);
    IMessageDispatcher* dispatcher = MOX::GetMessageDispatcher();
    if (dispatcher == nullptr) return E_FAIL;
    message->SetSender(this);
    const HRESULT result = dispatcher->Deliver(message, target);
    message->SetSender(nullptr);
    return result;
}

void MOXMessageSender::Disconnect() { ClearTarget(); }

void MOXMessageSender::SetTarget(IMessageHandler* target, bool reference)
{
    // The new target may be the one held: hold it before letting go.
    ComPtr<IMessageHandler> held = reference ? ComPtr<IMessageHandler>(target) : nullptr;
    // The old reference moves into held and is released on return, when m_target already names the
    // new target.
    m_targetRef.Swap(held);
    m_target = target;
}

void MOXMessageSender::ClearTarget()
{
    m_target = nullptr;
    m_targetRef.Reset();
}

HRESULT MOXMessageSender::CreateAndSend(IMessageHandler* target, ULONG id, ULONG flags, ULONG p1,
                                        ULONG p2, IUnknown* object, const void* data)
{
    IMessageCreator* creator = MOX::GetMessageCreator();
    if (creator == nullptr) return E_FAIL;
    IMessage* created = nullptr;
    const HRESULT hr = creator->Create(id, flags, p1, p2, object, data, &created);
    if (FAILED(hr)) return hr;
    if (created == nullptr) return E_FAIL;
    ComPtr<IMessage> message;
    message.Attach(created);
    return Send(target, message.Get());
}
