/*
 * Turns each kind of host call into a trigger, finds the matching table entry through the virtual
 * FindEventEntry, and runs that entry's dispatch on the object the search returned. The calls
 * differ in how they report the outcome: some pass on the handler's result, others only whether an
 * entry was found. Message dispatch also stores the message's flags in the object, where handlers
 * can read them.
 */
#include "host/event_handler_base.h"

#include "platform/com/com_ptr.h"

using MOX::EventCall;
using MOX::EventEntry;
using MOX::EventKind;

// End of the search chain: MOXEventTableOwner asks its base when its own table has no match, and
// the last such call lands here.
const EventEntry* MOXEventHandlerBase::FindEventEntry(const MOX::EventTrigger&,
                                                      MOXEventHandlerBase** object)
{
    *object = nullptr;
    return nullptr;
}

void MOXEventHandlerBase::VisitEventEntries(MOX::TableEntryAction&) {}

ULONG MOXEventHandlerBase::HandleMessage(IMessage* message) { return FireMessageEvent(message); }

HRESULT MOXEventHandlerBase::FireCommand(ULONG commandId)
{
    MOXEventHandlerBase* object = nullptr;
    const EventEntry* entry =
        FindEventEntry(MOX::CommandTrigger(commandId, EventKind::Command), &object);
    if (entry == nullptr) return S_FALSE;
    // Handlers that return void are wrapped to answer S_OK, so another result from a found entry
    // is the handler's own.
    return entry->dispatch(*object, EventCall{});
}

HRESULT MOXEventHandlerBase::QueryCommandEnable(ULONG commandId, IMOXCommandEnabler* enabler)
{
    if (enabler == nullptr) return E_POINTER;
    MOXEventHandlerBase* object = nullptr;
    if (const EventEntry* entry = FindEventEntry(
            MOX::CommandTrigger(commandId, EventKind::CommandEnabler), &object)) {
        entry->dispatch(*object, EventCall{.enabler = enabler});
        return S_OK;
    }
    if (FindEventEntry(MOX::CommandTrigger(commandId, EventKind::Command), &object) != nullptr) {
        enabler->Enable(0xFFFF);
        return S_OK;
    }
    return S_FALSE;
}

HRESULT MOXEventHandlerBase::FireEvent(ULONG id, ULONG kind, LONG x, LONG y)
{
    // Kinds are one byte: a wider value must not wrap onto one.
    if (kind > 0xFF) return S_FALSE;
    MOXEventHandlerBase* object = nullptr;
    const EventEntry* entry =
        FindEventEntry(MOX::CommandTrigger(id, static_cast<EventKind>(kind)), &object);
    if (entry == nullptr) return S_FALSE;
    // The dispatch result is dropped: S_OK here means that an entry was found.
    entry->dispatch(*object, EventCall{.x = x, .y = y});
    return S_OK;
}

ULONG MOXEventHandlerBase::FireMessageEvent(IMessage* message)
{
    if (message == nullptr) return 0;
    ULONG id = 0;
    message->GetId(&id);
    // Stored before the lookup because the trigger takes the flags and the handler may read them
    // through CurrentMessageFlags.
    message->GetFlags(&m_currentMessageFlags);
    MOXEventHandlerBase* object = nullptr;
    const EventEntry* entry =
        FindEventEntry(MOX::MsgEventTrigger(id, m_currentMessageFlags), &object);
    if (entry == nullptr) return 0;
    // An answer other than S_OK, such as E_POINTER for a missing payload, counts as not handled.
    return entry->dispatch(*object, EventCall{.message = message}) == S_OK ? 1 : 0;
}

HRESULT MOXEventHandlerBase::DispatchMessageFrom(IMessageSource* source, ULONG messageId)
{
    if (source == nullptr) return S_FALSE;
    IUnknown* found = nullptr;
    if (FAILED(source->GetMessageObject(messageId, &found))) found = nullptr;
    ComPtr<IUnknown> object;
    // Attach takes over the reference already held without adding one, so it is released on every
    // return path.
    object.Attach(found);
    if (!object) return S_FALSE;
    IMessage* queried = nullptr;
    if (FAILED(object->QueryInterface(IID_IMessage, reinterpret_cast<void**>(&queried))))
        queried = nullptr;
    ComPtr<IMessage> message;
    message.Attach(queried);
    if (!message) return S_FALSE;
    FireMessageEvent(message.Get());
    return S_OK;
}

void MOXEventHandlerBase::DispatchObserverEvent(ULONG eventId, const void* payload)
{
    MOXEventHandlerBase* object = nullptr;
    if (const EventEntry* entry = FindEventEntry(MOX::ObserverEventTrigger(eventId), &object))
        entry->dispatch(*object, EventCall{.payload = payload});
}

void MOXEventHandlerBase::RegisterEvents(ISubject* subject, IObserver* observer)
{
    if (subject == nullptr) return;
    MOX::RegisterAction action(subject, observer);
    VisitEventEntries(action);
}
