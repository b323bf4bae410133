#pragma once

#include "host/command_interfaces.h"
#include "host/document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/message_interfaces.h"
#include "host/observer_interfaces.h"
#include "host/view_interfaces.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/hostobjects/message_root.h"
#include "kymora/hostobjects/process_object.h"
#include "platform/com/com_ptr.h"

#include <vector>

namespace kymora::hostobjects {

// The host's partner factories: each makes the host half of a module object that aggregates
// it, and hands out the partner's inner IUnknown.
//
// - Document-class partner (key 0x80000012): IMOXCommandHandler, which takes no command and so
//   leaves every command, enable query and command event to the class's own table (answers
//   1), and IMOXFrameworkPart.
// - Document partner (key 0x80000011): IMessageHandler (hands what reaches it, the messages
//   the document passes on to the host, to the partner message log; a channel's units change
//   (UnitsChangeType) sets the units it carries on the host document's channel, 1; it handles
//   nothing else: 0),
//   IObserver (does
//   nothing), the notifier ISubject (counts what it is told), IMOXWindowService (the host
//   document's window, and the application object) and IMOXFrameworkPart.
// - View-class partner (key 0x8000000F): IViewClassPartner (initialised and activated views
//   are counted) and IMOXCommandHandler, which takes no command.

class KYMORA_HOSTOBJECTS_API DocClassPartnerFactory final
    : public ProcessObject<IDocClassPartnerFactory, IID_IDocClassPartnerFactory> {
public:
    HRESULT CreatePartner(IUnknown** partner, IUnknown* outer, ULONG creationArgument) override;
};

class KYMORA_HOSTOBJECTS_API DocumentPartnerFactory final
    : public ProcessObject<IDocumentPartnerFactory, IID_IDocumentPartnerFactory> {
public:
    // The partner is aggregated by `document`, the module's document (the host's `outer` is not
    // its controlling object); E_INVALIDARG without a document.
    HRESULT CreatePartner(IUnknown* hostDocument, IUnknown* outer, IUnknown* document, ULONG flag,
                          IUnknown** partner) override;
};

class KYMORA_HOSTOBJECTS_API ViewClassPartnerFactory final
    : public ProcessObject<IMOXClassObjectFactory, IID_IMOXClassObjectFactory> {
public:
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    // `iid` must be IID_IUnknown when `outer` is given (the rule of aggregation).
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
};

// What the partners were asked, for the tests.
struct PartnerCounts {
    ULONG notifications = 0;       // document partners' ISubject::Notify
    ULONG view_initialisations = 0;  // view-class partners' Initialise
    ULONG view_activations = 0;      // view-class partners' ActivateView
};
KYMORA_HOSTOBJECTS_API PartnerCounts partner_counts();

// While it lives, the messages that reach document partners, in order, with their objects.
class KYMORA_HOSTOBJECTS_API PartnerMessageLog {
public:
    PartnerMessageLog();
    PartnerMessageLog(const PartnerMessageLog&) = delete;
    PartnerMessageLog& operator=(const PartnerMessageLog&) = delete;
    ~PartnerMessageLog();

    std::vector<ReceivedMessage> messages() const;
    // A document partner hands over what reached it.
    void keep(ReceivedMessage message);

private:
    std::vector<ReceivedMessage> messages_;
};

// The framework's event manager, which keeps subjects' observers and subscriptions; null while
// the framework is not loaded.
KYMORA_HOSTOBJECTS_API ComPtr<IMOXEventManager> framework_event_manager();
// The id of message `index` of a host message class; 0 while the framework is not loaded.
KYMORA_HOSTOBJECTS_API ULONG framework_message_id(const GUID& messageClass, ULONG index);

}  // namespace kymora::hostobjects
