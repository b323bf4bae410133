/*
 * Connects the host's command, observer and message interfaces to the event tables. The calls
 * forward to MOXEventHandlerBase, which does the lookup; attaching to a subject subscribes to the
 * events, and destruction removes the observer from the event manager.
 */
#include "host/event_handler.h"

#include "host/host_getters.h"

MOXEventHandlerT<1>::~MOXEventHandlerT()
{
    if (IMOXEventManager* events = MOX::GetEventManager())
        events->RemoveObserver(static_cast<IObserver*>(this));
}

HRESULT MOXEventHandlerT<1>::FireCommand(ULONG commandId)
{
    return MOXEventHandlerBase::FireCommand(commandId);
}

HRESULT MOXEventHandlerT<1>::QueryCommandEnable(ULONG commandId, IMOXCommandEnabler* enabler)
{
    return MOXEventHandlerBase::QueryCommandEnable(commandId, enabler);
}

HRESULT MOXEventHandlerT<1>::FireEvent(ULONG id, ULONG kind, LONG x, LONG y)
{
    return MOXEventHandlerBase::FireEvent(id, kind, x, y);
}

HRESULT MOXEventHandlerT<1>::OnAttached(ISubject* subject)
{
    RegisterEvents(subject, this);
    return S_OK;
}

HRESULT MOXEventHandlerT<1>::OnEvent(ISubject*, ULONG eventId, ULONG, const void* payload)
{
    DispatchObserverEvent(eventId, payload);
    // S_OK goes back even when no entry matches the event.
    return S_OK;
}

ULONG MOXEventHandlerT<1>::HandleMessage(IMessage* message)
{
    // A refused message reaches neither the tables nor the base handler.
    if (!AcceptsMessage(message)) return 0;
    if (FireMessageEvent(message) != 0) return 1;
    return MOXMessageHandler::HandleMessage(message);
}
