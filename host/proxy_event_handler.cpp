/*
 * Ties a plain object to host commands, observer events and messages through a reference-counted
 * proxy that holds a raw pointer back to it. Attaching sets that pointer before any subject is
 * told, because a subject's Attach can lead straight into OnAttached, where the owner registers
 * its events. Later calls reach the proxy, which asks the owner first and, for commands and
 * messages, its sub-handlers after that.
 */
#include "host/proxy_event_handler.h"

#include "host/com_helpers.h"
#include "host/host_getters.h"
#include "platform/com/interlocked.h"
#include "platform/com/query_interface.h"

MOXCppEventHandler::MOXCppEventHandler() { Attach(MOXProxyEventHandler::Create().Get()); }

MOXCppEventHandler::~MOXCppEventHandler()
{
    // The link is cut before the reference is dropped: others may still hold the proxy, and their
    // calls must find no owner. If this was the last reference, it also keeps the proxy's
    // destructor from touching m_proxy.
    if (m_proxy) m_proxy->m_owner = nullptr;
    m_proxy.Reset();
    m_subjects.clear();
    ClearTarget();
}

void MOXCppEventHandler::Attach(MOXProxyEventHandler* proxy)
{
    if (m_proxy) m_proxy->m_owner = nullptr;
    m_proxy = ComPtr<MOXProxyEventHandler>(proxy);
    if (!m_proxy) {
        ClearTarget();
        return;
    }
    m_proxy->m_owner = this;
    IMessageHandler* target = nullptr;
    m_proxy->GetTarget(&target);
    ComPtr<IMessageHandler> held;
    // Takes over the reference that came with GetTarget, so it is released on return, after
    // SetTarget has used the pointer.
    held.Attach(target);
    SetTarget(target, true);
    for (ISubject* subject : m_subjects) subject->Attach(m_proxy.Get());
    m_subjects.clear();
}

void MOXCppEventHandler::AddEventSource(ISubject* subject)
{
    if (subject == nullptr) return;
    if (m_proxy) subject->Attach(m_proxy.Get());
    m_subjects.push_back(subject);
}

ComPtr<MOXProxyEventHandler> MOXProxyEventHandler::Create()
{
    return ComPtr<MOXProxyEventHandler>(new MOXProxyEventHandler);
}

MOXProxyEventHandler::~MOXProxyEventHandler()
{
    // Only reached with a broken count while an owner still holds this proxy.
    if (m_owner != nullptr) m_owner->m_proxy.Detach();
    m_owner = nullptr;
    if (IMOXEventManager* events = MOX::GetEventManager())
        events->RemoveObserver(static_cast<IObserver*>(this));
}

HRESULT MOXProxyEventHandler::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<MOXProxyEventHandler, IMessageHandler>(IID_IMessageHandler),
        make_interface_entry<MOXProxyEventHandler, IMOXCommandHandler>(IID_IMOXCommandHandler),
        make_interface_entry<MOXProxyEventHandler, IObserver>(IID_IObserver),
    };
    return query_interface_from_table(this, interfaces, iid, object);
}

ULONG MOXProxyEventHandler::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

ULONG MOXProxyEventHandler::Release()
{
    const LONG remaining = InterlockedDecrement(&m_references);
    if (remaining == 0) {
        // A far negative count keeps an AddRef and Release pair made during destruction, such as
        // one around RemoveObserver, from reaching zero again and deleting twice.
        m_references = static_cast<LONG>(0xC0000001);
        delete this;
    }
    return static_cast<ULONG>(remaining);
}

HRESULT MOXProxyEventHandler::FireCommand(ULONG commandId)
{
    if (m_owner == nullptr) return S_OK;
    const HRESULT answer = m_owner->FireCommand(commandId);
    // Anything but S_OK, S_FALSE and failures alike, counts as not taken; if no sub-handler takes
    // the command either, the caller gets this first answer.
    if (answer == S_OK) return S_OK;
    // A window under the owner in the handler tree (a table under its view) acts on what the
    // owner leaves.
    for (const ComPtr<IMessageHandler>& handler : Handlers())
        if (const auto commands = MOX::Query<IMOXCommandHandler>(handler.Get(), IID_IMOXCommandHandler))
            if (commands->FireCommand(commandId) == S_OK) return S_OK;
    return answer;
}

HRESULT MOXProxyEventHandler::QueryCommandEnable(ULONG commandId, IMOXCommandEnabler* enabler)
{
    return m_owner != nullptr ? m_owner->QueryCommandEnable(commandId, enabler) : S_OK;
}

HRESULT MOXProxyEventHandler::FireEvent(ULONG id, ULONG kind, LONG x, LONG y)
{
    return m_owner != nullptr ? m_owner->FireEvent(id, kind, x, y) : S_OK;
}

HRESULT MOXProxyEventHandler::OnAttached(ISubject* subject)
{
    if (m_owner == nullptr) return S_FALSE;
    m_owner->RegisterEvents(subject, this);
    return S_OK;
}

HRESULT MOXProxyEventHandler::OnEvent(ISubject*, ULONG eventId, ULONG, const void* payload)
{
    if (m_owner != nullptr) m_owner->DispatchObserverEvent(eventId, payload);
    return S_OK;
}

ULONG MOXProxyEventHandler::HandleMessage(IMessage* message)
{
    if (!AcceptsMessage(message)) return 0;
    if (m_owner != nullptr) {
        ULONG flags = 0;
        message->GetFlags(&flags);
        if ((flags & MessageFlagNotToSender) != 0) {
            WORD sentByOwner = 0;
            // The owner's MOXMessageSender part can lie at another address than the owner itself,
            // hence the cast for a sender passed as an untyped pointer. A match returns 0 at once,
            // so the sub-handlers miss the message too.
            message->IsSentBy(static_cast<MOXMessageSender*>(m_owner), &sentByOwner);
            if (sentByOwner != 0) return 0;
        }
        if (const ULONG handled = m_owner->FireMessageEvent(message)) return handled;
    }
    return MOXMessageHandler::HandleMessage(message);
}
