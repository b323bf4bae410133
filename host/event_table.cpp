/*
 * Resolves the ids of an event table and matches triggers against its entries. Lookup and visit
 * both resolve first until the message-id registry has answered, so the ids compared or subscribed
 * can differ between early and later calls.
 */
#include "host/event_table.h"

#include "host/framework_interfaces.h"
#include "host/host_getters.h"

namespace MOX {
namespace {

ULONG ValueOf(IdGetter getter)
{
    ULONG scratch = 0;
    // Read through the returned pointer, since a getter may keep the id somewhere other than
    // scratch.
    return getter != nullptr ? *getter(&scratch) : 0;
}

}  // namespace

bool CommandTrigger::Matches(const EventEntry& entry) const
{
    switch (entry.mode) {
    case SingleId:
        return entry.id == m_id;
    case IdRange:
        // With id 100 and id2 103, commands 100 to 102 match and 103 does not.
        return entry.id <= m_id && m_id < entry.id2;
    default:
        return false;
    }
}

bool MsgEventTrigger::Matches(const EventEntry& entry) const
{
    // With mode 0xFF00 the mask is 0xFFFFFF00: 0x00051234 matches 0x000512FF, but not 0x00061234.
    const ULONG mask = ULONG{entry.mode} | 0xFFFF0000u;
    return (m_messageId & mask) == (entry.id & mask);
}

void RegisterAction::Visit(const EventEntry& entry)
{
    if (entry.kind == EventKind::ObserverEvent) m_subject->Subscribe(m_observer, entry.id, 0);
}

const EventEntry* MOXEventTable::FindEntry(const EventTrigger& trigger)
{
    if (!m_resolved) ResolveIds();
    const EventKind kind = trigger.GetKind();
    for (const EventEntry& entry : m_entries) {
        // The kind is checked first because mode means a range flag for commands but a mask for
        // host messages.
        if (entry.kind == kind && trigger.Matches(entry)) return &entry;
    }
    return nullptr;
}

void MOXEventTable::Visit(TableEntryAction& action)
{
    if (!m_resolved) ResolveIds();
    for (const EventEntry& entry : m_entries) action.Visit(entry);
}

void MOXEventTable::ResolveIds()
{
    if (m_entries.empty()) {
        m_resolved = true;
        return;
    }
    for (EventEntry& entry : m_entries) {
        entry.id = ValueOf(entry.idGetter);
        const bool command = entry.kind != EventKind::ObserverEvent &&
                             entry.kind != EventKind::HostMessage;
        // A host message's mask could equal IdRange, hence the test for a command.
        if (command && entry.mode == IdRange) entry.id2 = ValueOf(entry.id2Getter);
    }
    // Ids built while no message-id registry answers are bare indices: resolve again later.
    m_resolved = COMClassObjectAccessor<IMsgIdRegistry, &CLSID_MOXFrameWork>::Get() != nullptr;
}

}  // namespace MOX
