#pragma once

// The event-handler base of host objects with event tables: it answers the host's command,
// observer and message-handler calls from the tables. Reference counting is the concrete
// object's.

#include "host/command_interfaces.h"
#include "host/event_handler_base.h"
#include "host/message_handler.h"
#include "host/observer_interfaces.h"

template <int Version>
class MOXEventHandlerT;

template <>
class MOXEventHandlerT<1> : public IMOXCommandHandler,
                            public IObserver,
                            public MOXEventHandlerBase,
                            public MOXMessageHandler {
public:
    MOXEventHandlerT() = default;
    // Leaves the host event manager, which never calls the observer again.
    ~MOXEventHandlerT() override;

    HRESULT FireCommand(ULONG commandId) override;
    HRESULT QueryCommandEnable(ULONG commandId, IMOXCommandEnabler* enabler) override;
    HRESULT FireEvent(ULONG id, ULONG kind, LONG x, LONG y) override;

    // Subscribes to the subject's events that the tables bind.
    HRESULT OnAttached(ISubject* subject) override;
    HRESULT OnEvent(ISubject* source, ULONG eventId, ULONG unused, const void* payload) override;

    // The tables first, then the sub-handlers; 1 when handled.
    ULONG HandleMessage(IMessage* message) override;
};
