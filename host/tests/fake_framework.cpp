/*
 * Plays the host side of the tests with one static object, which module code reaches as a COM
 * class object and then queries for the interface it needs. Tests steer it through plain fields
 * such as result codes and switches, and read back the calls it recorded. Attach, Subscribe and
 * Notify work on one subscription list: Attach calls the observer, the observer subscribes, and
 * Notify looks up the matching entries. The messages it makes are counted heap objects, while the
 * framework itself is not deleted by Release.
 */
#include "host/tests/fake_framework.h"

#include <algorithm>
#include <cstring>

#include "host/message_class_guids.h"
#include "host/msg_data.h"
#include "platform/com/class_objects.h"

namespace fake {

// The count starts at 0 and the ComPtr takes the first reference. The data pointer is kept without
// a copy, so the caller's buffer must outlive its use through the message.
ComPtr<FakeMessage> FakeMessage::Make(ULONG id, ULONG flags, const void* data)
{
    ComPtr<FakeMessage> message(new FakeMessage);
    message->id = id;
    message->flags = flags;
    message->data = data;
    return message;
}

HRESULT FakeMessage::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IMessage)
        *object = static_cast<IMessage*>(this);
    else if (iid == IID_IMessageViewType && (flags & MessageFlagViewType) != 0)
        *object = static_cast<IMessageViewType*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT FakeMessage::GetViewType(MessageViewTypeRecord* record)
{
    *record = {viewTypeId, 0};
    return S_OK;
}

ULONG FakeMessage::Release()
{
    // Kept in a local because no member may be read after the object has deleted itself.
    const LONG remaining = --references;
    if (remaining == 0) delete this;
    return static_cast<ULONG>(remaining);
}

HRESULT FakeMessage::GetId(ULONG* value)
{
    *value = id;
    return S_OK;
}

HRESULT FakeMessage::GetFlags(ULONG* value)
{
    *value = flags;
    return S_OK;
}

HRESULT FakeMessage::GetData(const void** value)
{
    *value = data;
    return S_OK;
}

HRESULT FakeMessage::SetSender(const void* part)
{
    ++setSenderCalls;
    sender = part;
    return S_OK;
}

// Compares addresses only. With no sender set the answer is 0, even when part is null too.
HRESULT FakeMessage::IsSentBy(const void* part, WORD* answer)
{
    *answer = sender != nullptr && sender == part ? 1 : 0;
    return S_OK;
}

FakeFramework::FakeFramework()
{
    classIds[TavrinDocumentGUID] = 0x0123;
    classIds[HostDocMsgGUID] = 0x0456;
    Reset();
}

// Restores the defaults between tests. The class ids, the next free class id and the framework's
// own reference count are left alone, so a GUID keeps its id for the whole process.
void FakeFramework::Reset()
{
    queries.clear();
    refused.clear();
    objects.clear();
    objectRequests.clear();
    registered.clear();
    registerResult = S_OK;
    registerGuidCalls.clear();
    idNames.clear();
    messageClasses.clear();
    deliveries.clear();
    deliverResult = S_OK;
    hostMessage = nullptr;
    messageIds.clear();
    creates.clear();
    createResult = S_OK;
    createNothing = false;
    copyCommandRecords = false;
    messageWithFailure = false;
    lastMessage = nullptr;
    subscriptions.clear();
    removedSubjects.clear();
    removedObservers.clear();
    eventResult = S_OK;
    // Has to follow objects.clear(), which would otherwise drop the creator and make requests for
    // its key fail.
    objects[MessageCreatorKey] = static_cast<IMessageCreator*>(this);
}

HRESULT FakeFramework::QueryInterface(REFIID iid, void** object)
{
    ++queries[iid];
    *object = nullptr;
    // Checked before the interface list, so a test can withhold any interface, IUnknown included.
    // The query has been counted by then.
    if (refused.count(iid) != 0) return E_NOINTERFACE;
    if (iid == IID_IUnknown || iid == IID_IMOXClassObjectRegistry)
        *object = static_cast<IMOXClassObjectRegistry*>(this);
    else if (iid == IID_IMsgIdRegistry)
        *object = static_cast<IMsgIdRegistry*>(this);
    else if (iid == IID_IMessageFactory)
        *object = static_cast<IMessageFactory*>(this);
    else if (iid == IID_IMessageDispatcher)
        *object = static_cast<IMessageDispatcher*>(this);
    else if (iid == IID_IMessageCreator)
        *object = static_cast<IMessageCreator*>(this);
    else if (iid == IID_IMOXEventManager)
        *object = static_cast<IMOXEventManager*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT FakeFramework::GetClassObject(ULONG key, REFIID iid, void** object)
{
    ++objectRequests[key];
    *object = nullptr;
    const auto found = objects.find(key);
    if (found == objects.end() || found->second == nullptr) return E_FAIL;
    return found->second->QueryInterface(iid, object);
}

HRESULT FakeFramework::RegisterClassObject(IUnknown* classObject)
{
    if (FAILED(registerResult)) return registerResult;
    registered.emplace_back(classObject);
    return S_OK;
}

// A known GUID keeps its id and a new one takes the next free number: the first unknown GUID gets
// 0x0200, the second 0x0201.
HRESULT FakeFramework::RegisterGuid(const GUID* guid, WORD* classId)
{
    ++registerGuidCalls[*guid];
    const auto found = classIds.find(*guid);
    *classId = found != classIds.end() ? found->second : (classIds[*guid] = nextClassId++);
    return S_OK;
}

// Searches by value, as the map is keyed by GUID. An unknown id gives a zero GUID and S_FALSE,
// which FAILED does not catch.
HRESULT FakeFramework::GetClassGuid(WORD classId, GUID* guid)
{
    for (const auto& [known, id] : classIds) {
        if (id == classId) {
            *guid = known;
            return S_OK;
        }
    }
    *guid = GUID{};
    return S_FALSE;
}

HRESULT FakeFramework::GetIdName(ULONG, ULONG id, BSTR* name)
{
    const auto found = idNames.find(id);
    *name = found != idNames.end() ? SysAllocString(found->second.c_str()) : nullptr;
    return found != idNames.end() ? S_OK : E_INVALIDARG;
}

HRESULT FakeFramework::GetIdByName(ULONG, BSTR name, ULONG* id)
{
    *id = 0;
    for (const auto& [known, text] : idNames) {
        if (name != nullptr && text == name) {
            *id = known;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

HRESULT FakeFramework::RegisterClassObject(ULONG, IUnknown* classObject)
{
    messageClasses.push_back(classObject);
    return S_OK;
}

HRESULT FakeFramework::Deliver(IMessage* message, IMessageHandler* target)
{
    ULONG id = 0;
    message->GetId(&id);
    const auto* fakeMessage = static_cast<const FakeMessage*>(message);
    // Recorded before the target runs, so the sender and the reference count are those at the
    // moment of delivery. The target's own answer is dropped and the caller gets deliverResult.
    deliveries.push_back({id, target, fakeMessage->sender, fakeMessage->references});
    if (target != nullptr) target->HandleMessage(message);
    return deliverResult;
}

HRESULT FakeFramework::Create(ULONG id, ULONG flags, ULONG p1, ULONG p2, IUnknown* object,
                              const void* data, IMessage** message)
{
    creates.push_back({id, flags, p1, p2, object, data});
    *message = nullptr;
    // createNothing gives no message even when createResult is a success; a failing result gives
    // none unless messageWithFailure is set.
    if (createNothing || (FAILED(createResult) && !messageWithFailure)) return createResult;
    lastMessage = FakeMessage::Make(id, flags, data);
    if (copyCommandRecords) CopyCommandRecord(*lastMessage.Get(), p1, p2);
    // This reference belongs to the caller; lastMessage keeps its own.
    lastMessage->AddRef();
    *message = lastMessage.Get();
    return createResult;
}

// Makes the message independent of the caller's record: the leading descriptor gives the size to
// copy, and the strings are collected from the original bytes. Only then is data pointed at the
// copy. The view type is set only when hasTarget is exactly 1.
void FakeFramework::CopyCommandRecord(FakeMessage& message, ULONG viewTypeId, ULONG hasTarget)
{
    const auto* bytes = static_cast<const unsigned char*>(message.data);
    ULONG descriptor = 0;
    std::memcpy(&descriptor, bytes, sizeof descriptor);
    message.payload.assign(bytes, bytes + VSK::MsgDataPayloadSize(descriptor));
    for (IVSKString* text : VSK::MsgDataStrings(bytes)) message.strings.emplace_back(text);
    message.data = message.payload.data();
    if (hasTarget == 1) {
        message.flags |= MessageFlagViewType;
        message.viewTypeId = viewTypeId;
    }
}

// Adds no subscription itself; the observer does that by calling Subscribe from OnAttached.
HRESULT FakeFramework::Attach(ISubject* subject, IObserver* observer)
{
    observer->OnAttached(subject);
    return eventResult;
}

HRESULT FakeFramework::Detach(ISubject* subject, IObserver* observer)
{
    std::erase_if(subscriptions, [&](const Subscription& held) {
        return held.subject == subject && held.observer == observer;
    });
    return eventResult;
}

HRESULT FakeFramework::Notify(ISubject* subject, ULONG eventId, const void* data)
{
    // Works on a copy because a handler may subscribe or detach during OnEvent, which would
    // invalidate the loop over the live list. Such changes count from the next Notify.
    const std::vector<Subscription> current = subscriptions;
    for (const Subscription& held : current) {
        if (held.subject == subject && held.eventId == eventId)
            held.observer->OnEvent(subject, eventId, 0, data);
    }
    return eventResult;
}

HRESULT FakeFramework::Subscribe(ISubject* subject, IObserver* observer, ULONG eventId, ULONG)
{
    subscriptions.push_back({subject, observer, eventId});
    return eventResult;
}

HRESULT FakeFramework::RemoveSubject(ISubject* subject)
{
    removedSubjects.push_back(subject);
    std::erase_if(subscriptions, [&](const Subscription& held) { return held.subject == subject; });
    return eventResult;
}

HRESULT FakeFramework::RemoveObserver(IObserver* observer)
{
    removedObservers.push_back(observer);
    std::erase_if(subscriptions,
                  [&](const Subscription& held) { return held.observer == observer; });
    return eventResult;
}

FakeFramework& Framework()
{
    static FakeFramework framework;
    return framework;
}

void InstallFramework()
{
    static const bool installed = [] {
        DWORD cookie = 0;
        // The framework has several interface bases, so the cast picks the one that QueryInterface
        // also returns for IUnknown.
        IUnknown* framework = static_cast<IMOXClassObjectRegistry*>(&Framework());
        CoRegisterClassObject(CLSID_MOXFrameWork, framework, CLSCTX_INPROC_SERVER,
                              REGCLS_MULTIPLEUSE, &cookie);
        return true;
    }();
    (void)installed;
}

}  // namespace fake
