/*
 * Supplies the host halves that module objects aggregate for document classes, documents and view
 * classes, and the factories that make them. A document partner reads each message it is given,
 * hands the result to the active log and applies a units change to the host document. Its subject
 * methods pass straight to the framework's event manager, with the partner itself as the subject.
 * The other two partners decline commands, and the view-class one also counts calls. The counters
 * and the active log are shared by the whole process, the log under log_mutex.
 */
#include "kymora/hostobjects/partners.h"

#include "kymora/hostobjects/aggregated_partner.h"
#include "kymora/hostobjects/application_object.h"
#include "host/data_document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/observer_interfaces.h"
#include "host/units_interfaces.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_ptr.h"

#include <atomic>
#include <mutex>

namespace kymora::hostobjects {
namespace {

// Totals over all partners since the process started. Nothing resets them, so a caller interested
// in one step compares the counts before and after it.
std::atomic<ULONG> notifications{0};
std::atomic<ULONG> view_initialisations{0};
std::atomic<ULONG> view_activations{0};
// Guards active_log and also the messages_ of each log, since a partner may append on one thread
// while another thread reads.
std::mutex log_mutex;
PartnerMessageLog* active_log = nullptr;

// A command handler that takes no command (1 = not taken), so that the module's own tables
// decide; its IUnknown is the partner's.
struct DecliningCommandHandler : IMOXCommandHandler {
    HRESULT FireCommand(ULONG) override { return 1; }
    HRESULT QueryCommandEnable(ULONG, IMOXCommandEnabler*) override { return 1; }
    HRESULT FireEvent(ULONG, ULONG, LONG, LONG) override { return 1; }
};

class DocClassPartner final : public AggregatedPartner<DecliningCommandHandler> {
public:
    explicit DocClassPartner(IUnknown* outer) : AggregatedPartner(outer) {}

private:
    IUnknown* own_interface(REFIID iid) override
    {
        // The framework part has no operations of its own: the partner's interface stands
        // for it.
        if (iid == IID_IMOXCommandHandler || iid == IID_IMOXFrameworkPart)
            return static_cast<IMOXCommandHandler*>(this);
        return nullptr;
    }
};

// The host's part of a module document. As the subject of the document's notifications it
// hands each to the observers the host attached (the views open on the document) that
// subscribed to it, through the framework's event manager.
class DocumentPartner final
    : public AggregatedPartner<IMessageHandler, IObserver, ISubject, IMOXWindowService> {
public:
    // The host document outlives the partner: the module's document holds it.
    DocumentPartner(IUnknown* document, IUnknown* hostDocument)
        : AggregatedPartner(document), host_document_(hostDocument)
    {
    }
    // Attach, Subscribe and Notify gave the manager this pointer as the subject, so what it keeps
    // under it has to go before the address stops being valid.
    ~DocumentPartner()
    {
        if (const ComPtr<IMOXEventManager> manager = framework_event_manager()) manager->RemoveSubject(this);
    }

    // A channel's units change takes the units it carries into every record of the channel.
    ULONG HandleMessage(IMessage* message) override
    {
        if (message == nullptr) return 0;
        const ReceivedMessage received = read_received(message);
        {
            // The lock ends with this block. The mutex is not recursive, so holding it through
            // SetChannelUnits would deadlock if that call led to another message for a partner on
            // the same thread.
            const std::lock_guard lock(log_mutex);
            if (active_log != nullptr) active_log->keep(received);
        }
        if (received.id != UnitsChangeType || received.words.empty() || !received.object) return 0;
        ComPtr<IDataDocument> data;
        if (host_document_ == nullptr ||
            FAILED(host_document_->QueryInterface(IID_IDataDocument,
                                                  reinterpret_cast<void**>(data.ReleaseAndGetAddressOf()))))
            return 0;
        // The first word is the channel number and the carried object its units. A failed change
        // answers 0, the same as a message that was not handled.
        return SUCCEEDED(data->SetChannelUnits(0, 0, static_cast<LONG>(received.words[0]), UnitsEveryRecord,
                                                received.object.Get())) ? 1 : 0;
    }
    HRESULT AddHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT GetTarget(IMessageHandler** target) override
    {
        if (target == nullptr) return E_POINTER;
        *target = nullptr;
        return E_NOTIMPL;
    }
    bool AcceptsMessage(IMessage*) override { return false; }

    HRESULT OnAttached(ISubject*) override { return S_OK; }
    HRESULT OnEvent(ISubject*, ULONG, ULONG, const void*) override { return S_OK; }

    HRESULT Notify(ULONG eventId, const void* data) override
    {
        // Counted before the manager is looked up, so a notification counts even without a
        // framework. In that case there is nobody to tell and the answer is S_OK, whereas Attach
        // and Subscribe answer E_NOTIMPL because the observer would not be registered.
        ++notifications;
        const ComPtr<IMOXEventManager> manager = framework_event_manager();
        return manager ? manager->Notify(this, eventId, data) : S_OK;
    }
    HRESULT Attach(IObserver* observer) override
    {
        const ComPtr<IMOXEventManager> manager = framework_event_manager();
        return manager ? manager->Attach(this, observer) : E_NOTIMPL;
    }
    HRESULT Detach(IObserver* observer) override
    {
        const ComPtr<IMOXEventManager> manager = framework_event_manager();
        return manager ? manager->Detach(this, observer) : E_NOTIMPL;
    }
    HRESULT Subscribe(IObserver* observer, ULONG eventId, ULONG reserved) override
    {
        const ComPtr<IMOXEventManager> manager = framework_event_manager();
        return manager ? manager->Subscribe(this, observer, eventId, reserved) : E_NOTIMPL;
    }

    // The host document's window; E_FAIL (null) when it has none.
    HRESULT GetWindowHandle(HWND* window) override
    {
        if (window == nullptr) return E_POINTER;
        *window = nullptr;
        ComPtr<IMOXWindowService> service;
        if (host_document_ == nullptr ||
            FAILED(host_document_->QueryInterface(
                IID_IMOXWindowService, reinterpret_cast<void**>(service.ReleaseAndGetAddressOf()))))
            return E_FAIL;
        return service->GetWindowHandle(window);
    }
    HRESULT GetApplicationObject(IUnknown** application) override
    {
        if (application == nullptr) return E_POINTER;
        *application = application_object();
        (*application)->AddRef();
        return S_OK;
    }

private:
    // Each interface is a separate base with its own function table, so the cast must select the
    // base that the iid names. A pointer to another base would send the caller's calls to the
    // wrong functions.
    IUnknown* own_interface(REFIID iid) override
    {
        if (iid == IID_IMessageHandler) return static_cast<IMessageHandler*>(this);
        if (iid == IID_IObserver) return static_cast<IObserver*>(this);
        if (iid == IID_ISubject) return static_cast<ISubject*>(this);
        if (iid == IID_IMOXWindowService || iid == IID_IMOXFrameworkPart)
            return static_cast<IMOXWindowService*>(this);
        return nullptr;
    }

    IUnknown* const host_document_;
};

class ViewClassPartner final
    : public AggregatedPartner<IViewClassPartner, DecliningCommandHandler> {
public:
    explicit ViewClassPartner(IUnknown* outer) : AggregatedPartner(outer) {}

    HRESULT ActivateView(IDocView2*) override
    {
        ++view_activations;
        return S_OK;
    }
    HRESULT Initialise() override
    {
        ++view_initialisations;
        return S_OK;
    }

private:
    IUnknown* own_interface(REFIID iid) override
    {
        if (iid == IID_IViewClassPartner) return static_cast<IViewClassPartner*>(this);
        if (iid == IID_IMOXCommandHandler) return static_cast<IMOXCommandHandler*>(this);
        return nullptr;
    }
};

}  // namespace

ComPtr<IMOXEventManager> framework_event_manager()
{
    // Looked up anew on each call and not cached, so a framework loaded after a partner was made
    // is found by the next call.
    ComPtr<IMOXEventManager> manager;
    if (FAILED(CoGetClassObject(CLSID_MOXFrameWork, CLSCTX_INPROC_SERVER, nullptr, IID_IMOXEventManager,
                                reinterpret_cast<void**>(manager.ReleaseAndGetAddressOf()))))
        manager = nullptr;
    return manager;
}

ULONG framework_message_id(const GUID& messageClass, ULONG index)
{
    ComPtr<IMsgIdRegistry> registry;
    WORD classId = 0;
    // The order matters: registry is used only once the lookup has succeeded.
    if (FAILED(CoGetClassObject(CLSID_MOXFrameWork, CLSCTX_INPROC_SERVER, nullptr, IID_IMsgIdRegistry,
                                reinterpret_cast<void**>(registry.ReleaseAndGetAddressOf()))) ||
        FAILED(registry->RegisterGuid(&messageClass, &classId)))
        return 0;
    // The class takes the high half and the index the low one: class 0x8001 with index 5 gives
    // 0x80010005. The cast comes first because a WORD would be promoted to signed int, which
    // 0x8001 shifted by 16 does not fit. An index above 0xFFFF would run into the class bits.
    return static_cast<ULONG>(classId) << 16 | index;
}

HRESULT DocClassPartnerFactory::CreatePartner(IUnknown** partner, IUnknown* outer, ULONG)
{
    return make_partner<DocClassPartner>(partner, outer);
}

HRESULT DocumentPartnerFactory::CreatePartner(IUnknown* hostDocument, IUnknown*,
                                              IUnknown* document, ULONG, IUnknown** partner)
{
    if (partner == nullptr) return E_POINTER;
    *partner = nullptr;
    if (document == nullptr) return E_INVALIDARG;
    return make_partner<DocumentPartner>(partner, document, hostDocument);
}

HRESULT ViewClassPartnerFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr && iid != IID_IUnknown) return E_INVALIDARG;
    IUnknown* inner = nullptr;
    const HRESULT made = make_partner<ViewClassPartner>(&inner, outer);
    if (FAILED(made)) return made;
    // The query takes the caller's reference, and the release below drops the one from
    // make_partner. If the interface is refused, that release gives up the only reference and the
    // new partner goes with it.
    const HRESULT result = inner->QueryInterface(iid, object);
    inner->Release();
    return result;
}

PartnerCounts partner_counts()
{
    return {notifications.load(), view_initialisations.load(), view_activations.load()};
}

PartnerMessageLog::PartnerMessageLog()
{
    const std::lock_guard lock(log_mutex);
    // The newest log takes over from one that is still alive, which receives nothing more, even
    // after the newer one ends.
    active_log = this;
}

PartnerMessageLog::~PartnerMessageLog()
{
    const std::lock_guard lock(log_mutex);
    // With log A replaced by log B, the end of A must leave B receiving, so only the active log
    // clears the pointer.
    if (active_log == this) active_log = nullptr;
}

std::vector<ReceivedMessage> PartnerMessageLog::messages() const
{
    const std::lock_guard lock(log_mutex);
    // The copy is made under the lock, so the caller can walk it while partners go on appending.
    return messages_;
}

// Takes no lock itself: the caller must hold log_mutex, as HandleMessage does. Locking here would
// block that call on its own lock.
void PartnerMessageLog::keep(ReceivedMessage message) { messages_.push_back(std::move(message)); }

}  // namespace kymora::hostobjects
