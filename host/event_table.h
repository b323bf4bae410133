#pragma once

// A class's static table of event bindings. Ids are resolved once, on the first lookup or
// visit, so that no id getter runs before the host framework is up; the first matching entry
// in table order wins.

#include <initializer_list>
#include <vector>

#include "host/event_entry.h"
#include "host/observer_interfaces.h"

namespace MOX {

// The event to be matched.
class EventTrigger {
public:
    virtual EventKind GetKind() const = 0;
    virtual bool Matches(const EventEntry& entry) const = 0;

protected:
    ~EventTrigger() = default;
};

// A command, enable query or command event (of the given kind).
class CommandTrigger final : public EventTrigger {
public:
    CommandTrigger(ULONG id, EventKind kind) : m_id(id), m_kind(kind) {}
    EventKind GetKind() const override { return m_kind; }
    bool Matches(const EventEntry& entry) const override;

private:
    ULONG m_id;
    EventKind m_kind;
};

class ObserverEventTrigger final : public EventTrigger {
public:
    explicit ObserverEventTrigger(ULONG eventId) : m_eventId(eventId) {}
    EventKind GetKind() const override { return EventKind::ObserverEvent; }
    bool Matches(const EventEntry& entry) const override { return entry.id == m_eventId; }

private:
    ULONG m_eventId;
};

class MsgEventTrigger final : public EventTrigger {
public:
    MsgEventTrigger(ULONG messageId, ULONG messageFlags)
        : m_messageId(messageId), m_messageFlags(messageFlags)
    {
    }
    EventKind GetKind() const override { return EventKind::HostMessage; }
    bool Matches(const EventEntry& entry) const override;
    ULONG MessageFlags() const { return m_messageFlags; }

private:
    ULONG m_messageId;
    ULONG m_messageFlags;
};

class TableEntryAction {
public:
    virtual void Visit(const EventEntry& entry) = 0;

protected:
    ~TableEntryAction() = default;
};

// Subscribes the observer to the subject for every observer-event entry.
class RegisterAction final : public TableEntryAction {
public:
    RegisterAction(ISubject* subject, IObserver* observer)
        : m_subject(subject), m_observer(observer)
    {
    }
    void Visit(const EventEntry& entry) override;

private:
    ISubject* m_subject;
    IObserver* m_observer;
};

class MOXEventTable {
public:
    MOXEventTable(std::initializer_list<EventEntry> entries) : m_entries(entries) {}
    MOXEventTable(const MOXEventTable&) = delete;
    MOXEventTable& operator=(const MOXEventTable&) = delete;

    const EventEntry* FindEntry(const EventTrigger& trigger);
    void Visit(TableEntryAction& action);
    bool IsResolved() const { return m_resolved; }

private:
    void ResolveIds();

    std::vector<EventEntry> m_entries;
    bool m_resolved = false;
};

}  // namespace MOX
