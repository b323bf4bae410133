/*
 * Implements a COM document that sits between a host document, an outer object and a partner
 * created in its constructor. Interface requests and messages try the document itself before the
 * partner, while observer calls reach the partner first. Partner interfaces are looked up on first
 * use and cached as bare pointers, usable only while m_partner holds the partner.
 */
#include "host/document_base.h"

#include "host/host_getters.h"
#include "platform/com/query_interface.h"

namespace {

// An interface of an aggregated or outer object kept without a reference: the object itself
// is held elsewhere.
template <class Interface>
Interface* QueryUncounted(IUnknown* object, REFIID iid)
{
    if (object == nullptr) return nullptr;
    Interface* found = nullptr;
    if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&found))) || found == nullptr)
        return nullptr;
    // In COM aggregation a partner's interface counts on its outer object, so a kept reference
    // could hold that object alive through its own partner.
    found->Release();
    return found;
}

}  // namespace

MOXDocument::MOXDocument(IUnknown*, IUnknown* outer, IUnknown* hostDocument, ULONG documentWord)
    : m_documentWord(documentWord), m_outer(outer), m_hostDocument(hostDocument)
{
    if (hostDocument != nullptr &&
        FAILED(hostDocument->QueryInterface(
            IID_IMOXFrameworkPart,
            reinterpret_cast<void**>(m_hostDocumentPart.ReleaseAndGetAddressOf()))))
        m_hostDocumentPart = nullptr;

    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    if (registry == nullptr) return;
    ComPtr<IDocumentPartnerFactory> factory;
    if (FAILED(registry->GetClassObject(DocumentPartnerFactoryKey, IID_IDocumentPartnerFactory,
                                        reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf()))) ||
        !factory)
        return;
    // The count is still 0 here, so a paired AddRef and Release by the partner would delete the
    // half-built document. The early returns come before the raise, which keeps Raise and Lower
    // balanced.
    m_references.Raise();
    IUnknown* partner = nullptr;
    // Only bit 30 of the word is passed on: 0x40000000 gives 1, while 0x80000000 shifts to 2 and
    // is masked to 0.
    if (SUCCEEDED(factory->CreatePartner(hostDocument, outer, static_cast<ICustomDocument2*>(this),
                                         (documentWord >> 30) & 1, &partner)))
        m_partner.Attach(partner);
    else if (partner != nullptr)
        partner->Release();
    m_references.Lower();
}

MOXDocument::~MOXDocument()
{
    // The explicit order lets the partner go before the host document it was made for. Plain
    // member destruction runs in reverse declaration order and would release m_hostDocument first.
    m_hostDocumentPart.Reset();
    m_hostApplication.Reset();
    m_partner.Reset();
    m_hostDocument.Reset();
}

HRESULT MOXDocument::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<MOXDocument, ICustomDocument2>(IID_ICustomDocument2),
        make_interface_entry<MOXDocument, IMOXCommandHandler>(IID_IMOXCommandHandler),
        make_interface_entry<MOXDocument, IObserver>(IID_IObserver),
        make_interface_entry<MOXDocument, IMessageHandler>(IID_IMessageHandler),
    };
    const HRESULT result = query_interface_from_table(this, interfaces, iid, object);
    // Only E_NOINTERFACE moves on to the partner; any other failure goes back unchanged. m_partner
    // is the non-delegating IUnknown, so it answers for the partner instead of returning the
    // request to the outer object.
    if (result != E_NOINTERFACE || !m_partner) return result;
    return m_partner->QueryInterface(iid, object);
}

ULONG MOXDocument::AddRef() { return m_references.Add(); }

ULONG MOXDocument::Release()
{
    const LONG left = m_references.Drop();
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

template <class Interface>
Interface* MOXDocument::CachedPartnerInterface(Interface*& cache, REFIID iid)
{
    // A failed lookup leaves the cache null, so the next call asks again.
    if (cache == nullptr) cache = QueryUncounted<Interface>(m_partner.Get(), iid);
    return cache;
}

HRESULT MOXDocument::GetName(BSTR* name)
{
    MOX::ReplaceBSTR(name, m_name);
    return S_OK;
}

HRESULT MOXDocument::GetFlags(WORD* flags)
{
    if (flags == nullptr) return E_POINTER;
    *flags = 0xFFFF;
    return S_OK;
}

HRESULT MOXDocument::Detach()
{
    // Drops the message target only; the host document stays held until ReleaseHostDocument or the
    // destructor.
    ClearTarget();
    return S_OK;
}

HRESULT MOXDocument::Reserved6(IUnknown** object)
{
    if (object != nullptr) *object = nullptr;
    return E_NOTIMPL;
}

HRESULT MOXDocument::GetDocumentWord(ULONG* word)
{
    if (word == nullptr) return E_POINTER;
    *word = m_documentWord;
    return S_OK;
}

HRESULT MOXDocument::GetOuterInterface(IUnknown** outer)
{
    if (outer == nullptr) return E_POINTER;
    // Both m_outer and the cached interface are uncounted, so the outer object must still be alive
    // at each call. The caller gets a reference of its own below.
    if (m_outerInterface == nullptr)
        m_outerInterface = QueryUncounted<IUnknown>(m_outer, IID_IMOXOuterDocument);
    *outer = m_outerInterface;
    if (*outer == nullptr) return E_NOINTERFACE;
    (*outer)->AddRef();
    return S_OK;
}

HRESULT MOXDocument::Reserved9(ULONG, ULONG, IUnknown** x, IUnknown** y)
{
    if (x != nullptr) *x = nullptr;
    if (y != nullptr) *y = nullptr;
    return E_NOTIMPL;
}

HRESULT MOXDocument::SetTitle(ULONG, IVSKString* title)
{
    m_title = VSK::String::FromValue(title);
    return S_OK;
}

HRESULT MOXDocument::GetTitle(ULONG, IVSKString** title)
{
    if (title == nullptr) return E_POINTER;
    *title = m_title.GetInterface();
    return S_OK;
}

HRESULT MOXDocument::GetValue(ULONG* value)
{
    if (value == nullptr) return E_POINTER;
    *value = m_value;
    return S_OK;
}

HRESULT MOXDocument::SetValue(ULONG value)
{
    m_value = value;
    return S_OK;
}

HRESULT MOXDocument::OnAttached(ISubject* subject)
{
    if (IObserver* partner = CachedPartnerInterface(m_partnerObserver, IID_IObserver))
        partner->OnAttached(subject);
    RegisterEvents(subject, this);
    return S_OK;
}

HRESULT MOXDocument::OnEvent(ISubject* source, ULONG eventId, ULONG unused, const void* payload)
{
    if (IObserver* partner = CachedPartnerInterface(m_partnerObserver, IID_IObserver))
        partner->OnEvent(source, eventId, unused, payload);
    DispatchObserverEvent(eventId, payload);
    return S_OK;
}

ULONG MOXDocument::HandleMessage(IMessage* message)
{
    if (AcceptsMessage(message)) {
        if (FireMessageEvent(message) != 0) return 1;
        // The qualified name selects the base handler; a plain call would enter this override
        // again without end.
        if (MOXMessageHandler::HandleMessage(message) != 0) return 1;
    }
    IMessageHandler* partner = CachedPartnerInterface(m_partnerMessageHandler, IID_IMessageHandler);
    return partner != nullptr ? partner->HandleMessage(message) : 0;
}

void MOXDocument::NotifyHostDocument(ULONG id, const void* data)
{
    if (ISubject* notifier = CachedPartnerInterface(m_partnerNotifier, IID_ISubject))
        notifier->Notify(id, data);
}

IUnknown* MOXDocument::GetHostAppObject()
{
    if (m_hostApplication) return m_hostApplication.Get();
    IMOXWindowService* windows =
        CachedPartnerInterface(m_partnerWindowService, IID_IMOXWindowService);
    if (windows == nullptr) return nullptr;
    IUnknown* application = nullptr;
    // Attach takes over the reference the service hands out. Callers of this method get a borrowed
    // pointer and must AddRef it to keep it beyond the document's life.
    if (SUCCEEDED(windows->GetApplicationObject(&application)))
        m_hostApplication.Attach(application);
    else if (application != nullptr)
        application->Release();
    return m_hostApplication.Get();
}

void MOXDocument::ReleaseHostDocument() { m_hostDocument.Reset(); }
