#pragma once

// A small stand-in of the host framework for the binding's tests: one object serving the class
// registry, the message-id registry, the message factory, dispatcher and creator and the event
// manager, recording what the module asks of it.

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/ivsk_string.h"
#include "host/framework_interfaces.h"
#include "host/message_interfaces.h"
#include "host/observer_interfaces.h"
#include "platform/com/com_ptr.h"

namespace fake {

struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const
    {
        return std::memcmp(&a, &b, sizeof a) < 0;
    }
};

class FakeMessage final : public IMessage, public IMessageViewType {
public:
    static ComPtr<FakeMessage> Make(ULONG id, ULONG flags, const void* data = nullptr);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override;
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT GetId(ULONG* value) override;
    HRESULT GetFlags(ULONG* value) override;
    HRESULT GetData(const void** value) override;
    HRESULT SetSender(const void* part) override;
    HRESULT IsSentBy(const void* part, WORD* answer) override;
    // Answered only when the message was made with flag MessageFlagViewType.
    HRESULT GetViewType(MessageViewTypeRecord* record) override;

    ULONG id = 0;
    ULONG flags = 0;
    const void* data = nullptr;
    const void* sender = nullptr;
    LONG references = 0;
    int setSenderCalls = 0;
    ULONG viewTypeId = 0;
    // A command record's payload copied from the descriptor on, with a reference on each string.
    std::vector<unsigned char> payload;
    std::vector<ComPtr<IVSKString>> strings;
};

struct Delivery {
    ULONG id;
    IMessageHandler* target;
    const void* senderDuringDelivery;
    LONG referencesDuringDelivery;
};

struct CreateCall {
    ULONG id;
    ULONG flags;
    ULONG p1;
    ULONG p2;
    IUnknown* object;
    const void* data;
};

struct Subscription {
    ISubject* subject;
    IObserver* observer;
    ULONG eventId;
};

class FakeFramework final : public IMOXClassObjectRegistry,
                            public IMsgIdRegistry,
                            public IMessageFactory,
                            public IMessageDispatcher,
                            public IMessageCreator,
                            public IMOXEventManager {
public:
    FakeFramework();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return static_cast<ULONG>(++references + 1); }
    ULONG Release() override { return static_cast<ULONG>(--references + 1); }
    // Hands out hostMessage (queried for iid) and records the id; E_NOTIMPL without one.
    HRESULT CreateMessage(ULONG, ULONG messageId, REFIID iid, void** message) override
    {
        *message = nullptr;
        messageIds.push_back(messageId);
        return hostMessage != nullptr ? hostMessage->QueryInterface(iid, message) : E_NOTIMPL;
    }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }

    // Class registry.
    HRESULT GetClassObject(ULONG key, REFIID iid, void** object) override;
    HRESULT RegisterClassObject(IUnknown* classObject) override;
    // Message-id registry.
    HRESULT RegisterGuid(const GUID* guid, WORD* classId) override;
    HRESULT GetClassGuid(WORD classId, GUID* guid) override;
    // By idNames; E_INVALIDARG for an id or name it lacks.
    HRESULT GetIdName(ULONG reserved, ULONG id, BSTR* name) override;
    HRESULT GetIdByName(ULONG reserved, BSTR name, ULONG* id) override;
    // Message factory.
    HRESULT RegisterClassObject(ULONG reserved, IUnknown* classObject) override;
    // Dispatcher: records the delivery and hands the message to the target.
    HRESULT Deliver(IMessage* message, IMessageHandler* target) override;
    // Creator.
    HRESULT Create(ULONG id, ULONG flags, ULONG p1, ULONG p2, IUnknown* object, const void* data,
                   IMessage** message) override;
    // Event manager.
    HRESULT Attach(ISubject* subject, IObserver* observer) override;
    HRESULT Detach(ISubject* subject, IObserver* observer) override;
    HRESULT Notify(ISubject* subject, ULONG eventId, const void* data) override;
    HRESULT Subscribe(ISubject* subject, IObserver* observer, ULONG eventId,
                      ULONG reserved) override;
    HRESULT RemoveSubject(ISubject* subject) override;
    HRESULT RemoveObserver(IObserver* observer) override;

    // Forgets what was recorded and configured; class ids stay as given.
    void Reset();
    static void CopyCommandRecord(FakeMessage& message, ULONG viewTypeId, ULONG hasTarget);

    // Net references handed out and not released.
    LONG references = 0;
    std::map<GUID, int, GuidLess> queries;
    std::set<GUID, GuidLess> refused;

    std::map<ULONG, IUnknown*> objects;
    std::map<ULONG, int> objectRequests;
    // The class objects registered, held; registerResult is what registering answers, and a
    // failing registration keeps nothing.
    std::vector<ComPtr<IUnknown>> registered;
    HRESULT registerResult = S_OK;

    std::map<ULONG, std::wstring> idNames;
    std::map<GUID, WORD, GuidLess> classIds;
    std::map<GUID, int, GuidLess> registerGuidCalls;
    WORD nextClassId = 0x0200;

    std::vector<IUnknown*> messageClasses;

    std::vector<Delivery> deliveries;
    HRESULT deliverResult = S_OK;

    IUnknown* hostMessage = nullptr;
    std::vector<ULONG> messageIds;

    std::vector<CreateCall> creates;
    HRESULT createResult = S_OK;
    bool createNothing = false;
    // As the host treats a macro command's record: the message keeps a copy of the payload,
    // sized by its type descriptor, and a message with a target carries MessageFlagViewType.
    bool copyCommandRecords = false;
    // A failing create that hands out a message all the same.
    bool messageWithFailure = false;
    // The last message made, held.
    ComPtr<FakeMessage> lastMessage;

    std::vector<Subscription> subscriptions;
    std::vector<ISubject*> removedSubjects;
    std::vector<IObserver*> removedObservers;
    // What every event-manager operation answers after doing its work.
    HRESULT eventResult = S_OK;
};

// The process's fake framework. Class ids preset: TavrinDocumentGUID 0x0123, HostDocMsgGUID
// 0x0456.
FakeFramework& Framework();
// Registers Framework() as the class object of CLSID_MOXFrameWork (once per process).
void InstallFramework();

}  // namespace fake
