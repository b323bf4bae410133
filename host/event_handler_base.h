#pragma once

// The part of every object with event tables that turns commands, enable queries, observer
// events and host messages into calls of its members.

#include "host/event_table.h"
#include "host/message_interfaces.h"
#include "host/observer_interfaces.h"

class MOXEventHandlerBase {
public:
    MOXEventHandlerBase() = default;
    MOXEventHandlerBase(const MOXEventHandlerBase&) = delete;
    MOXEventHandlerBase& operator=(const MOXEventHandlerBase&) = delete;
    virtual ~MOXEventHandlerBase() = default;

    // The entry matching the trigger in the object's tables, the derived table first; *object
    // receives the object whose member handles it. Without tables, null.
    virtual const MOX::EventEntry* FindEventEntry(const MOX::EventTrigger& trigger,
                                                  MOXEventHandlerBase** object);
    // Every entry of the object's tables, the derived table first.
    virtual void VisitEventEntries(MOX::TableEntryAction& action);
    // 1 when handled; here, by the object's tables.
    virtual ULONG HandleMessage(IMessage* message);

    // S_OK when a command entry took it; S_FALSE when none did, else its handler's answer.
    HRESULT FireCommand(ULONG commandId);
    // An enabler entry is called; else a command entry enables the command; else S_FALSE and
    // the enabler is left alone.
    HRESULT QueryCommandEnable(ULONG commandId, IMOXCommandEnabler* enabler);
    HRESULT FireEvent(ULONG id, ULONG kind, LONG x, LONG y);
    // 1 when a message entry handled it (its handler answered S_OK), else 0.
    ULONG FireMessageEvent(IMessage* message);
    // Fires the message object `source` holds under `messageId`; S_FALSE when it has none
    // that is a message, S_OK otherwise.
    HRESULT DispatchMessageFrom(IMessageSource* source, ULONG messageId);
    void DispatchObserverEvent(ULONG eventId, const void* payload);
    // Subscribes `observer` to `subject` for every observer event of the tables.
    void RegisterEvents(ISubject* subject, IObserver* observer);

    // The flags of the message being dispatched.
    ULONG CurrentMessageFlags() const { return m_currentMessageFlags; }

private:
    ULONG m_currentMessageFlags = 0;
};

namespace MOX {

// Gives the class Owner, derived from Base, the table Owner::GetEventTable() (a function-local
// static) in front of Base's tables.
template <class Owner, class Base>
class MOXEventTableOwner : public Base {
public:
    using Base::Base;

    const EventEntry* FindEventEntry(const EventTrigger& trigger,
                                     MOXEventHandlerBase** object) override
    {
        if (const EventEntry* entry = Owner::GetEventTable().FindEntry(trigger)) {
            *object = static_cast<Owner*>(this);
            return entry;
        }
        return Base::FindEventEntry(trigger, object);
    }
    void VisitEventEntries(TableEntryAction& action) override
    {
        Owner::GetEventTable().Visit(action);
        Base::VisitEventEntries(action);
    }
};

}  // namespace MOX
