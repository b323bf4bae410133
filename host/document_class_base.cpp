/*
 * Implements the shared part of a document class as a COM object that owns a host partner. The
 * constructor obtains the partner through the class registry, and a missing registry, factory or
 * partner leaves a working object that uses only its own tables. QueryInterface tries the class
 * before the partner, whereas the command methods try the partner before the class. A derived
 * class supplies CreateDocument and BuildCommands.
 */
#include "host/document_class_base.h"

#include "host/host_getters.h"
#include "platform/com/query_interface.h"

// Both GUID pointers are stored as given and later handed out by the getters, so the GUIDs must
// outlive this object and its callers' use of them.
MOXDocumentClassBase::MOXDocumentClassBase(const VSK::String& name, const GUID* documentGuid,
                                           const GUID* kindGuid, ULONG classWord, ULONG flagWord,
                                           ULONG creationArgument)
    : m_name(name),
      m_documentGuid(documentGuid),
      m_kindGuid(kindGuid),
      m_classWord(classWord),
      m_flagWord(flagWord)
{
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    if (registry == nullptr) return;
    ComPtr<IDocClassPartnerFactory> factory;
    if (FAILED(registry->GetClassObject(DocClassPartnerFactoryKey, IID_IDocClassPartnerFactory,
                                        reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf()))) ||
        !factory)
        return;
    // The partner's calls on its outer object must not destroy this one before anyone owns it.
    m_references.Raise();
    IUnknown* partner = nullptr;
    // On success Attach takes over the factory's reference; an object left by a failed call is
    // released, and the class goes on without a partner.
    if (SUCCEEDED(factory->CreatePartner(&partner, static_cast<ICustomDocClass*>(this),
                                         creationArgument)))
        m_partner.Attach(partner);
    else if (partner != nullptr)
        partner->Release();
    if (m_partner) {
        // Kept without a reference: the held partner keeps it alive.
        if (SUCCEEDED(m_partner->QueryInterface(IID_IMOXFrameworkPart,
                                                reinterpret_cast<void**>(&m_partnerPart))) &&
            m_partnerPart != nullptr)
            m_partnerPart->Release();
        else
            m_partnerPart = nullptr;
    }
    m_references.Lower();
}

// m_partner gives up its reference by itself. m_partnerPart must not be released here, because the
// constructor has already returned its reference.
MOXDocumentClassBase::~MOXDocumentClassBase() = default;

HRESULT MOXDocumentClassBase::QueryInterface(REFIID iid, void** object)
{
    // ICustomDocClass derives from IMOXClassObject, so one pointer serves both interface ids.
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<MOXDocumentClassBase, ICustomDocClass>(IID_ICustomDocClass),
        make_interface_entry<MOXDocumentClassBase, ICustomDocClass>(IID_IMOXClassObject),
        make_interface_entry<MOXDocumentClassBase, IMOXCommandHandler>(IID_IMOXCommandHandler),
        make_interface_entry<MOXDocumentClassBase, IObserver>(IID_IObserver),
        make_interface_entry<MOXDocumentClassBase, IMessageHandler>(IID_IMessageHandler),
    };
    const HRESULT result = query_interface_from_table(this, interfaces, iid, object);
    if (result != E_NOINTERFACE || !m_partner) return result;
    return m_partner->QueryInterface(iid, object);
}

ULONG MOXDocumentClassBase::AddRef() { return m_references.Add(); }

ULONG MOXDocumentClassBase::Release()
{
    const LONG left = m_references.Drop();
    // The result is returned from a local, since m_references no longer exists after the delete.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT MOXDocumentClassBase::GetMessageId(ULONG* classWord)
{
    if (classWord == nullptr) return E_POINTER;
    *classWord = m_classWord;
    return S_OK;
}

HRESULT MOXDocumentClassBase::GetKindGuid(const GUID** kind)
{
    if (kind == nullptr) return E_POINTER;
    *kind = m_kindGuid;
    return S_OK;
}

HRESULT MOXDocumentClassBase::GetNameBstr(BSTR* name) { return GetName(name); }

HRESULT MOXDocumentClassBase::IsKind(const GUID* kind) { return MOX::IsKind(m_kindGuid, kind); }

HRESULT MOXDocumentClassBase::GetName(BSTR* name)
{
    MOX::ReplaceBSTR(name, m_name);
    return S_OK;
}

HRESULT MOXDocumentClassBase::GetFlagWord(ULONG* flags)
{
    if (flags == nullptr) return E_POINTER;
    *flags = m_flagWord;
    return S_OK;
}

HRESULT MOXDocumentClassBase::BuildCommandsFor(IUnknown* argument)
{
    ComPtr<IMOXCommandHandler> handler;
    // The lookup finds the class's own table entry first, so the commands are built for this
    // object and not for the partner. The caller must hold a reference: with a count of 0,
    // releasing `handler` at the end would delete the object. The result of BuildCommands is not
    // passed on.
    if (SUCCEEDED(QueryInterface(IID_IMOXCommandHandler,
                                 reinterpret_cast<void**>(handler.ReleaseAndGetAddressOf()))))
        BuildCommands(handler.Get(), argument);
    return S_OK;
}

HRESULT MOXDocumentClassBase::GetDocumentGuid(const GUID** guid)
{
    if (guid == nullptr) return E_POINTER;
    *guid = m_documentGuid;
    return S_OK;
}

ComPtr<IMOXCommandHandler> MOXDocumentClassBase::PartnerCommandHandler()
{
    // Fetched anew for each call and held just for its length. By the rules of aggregation this
    // reference counts on the class object, so storing it in a member would keep the object from
    // ever reaching 0.
    ComPtr<IMOXCommandHandler> handler;
    if (m_partner &&
        FAILED(m_partner->QueryInterface(IID_IMOXCommandHandler,
                                         reinterpret_cast<void**>(handler.ReleaseAndGetAddressOf()))))
        handler = nullptr;
    return handler;
}

HRESULT MOXDocumentClassBase::FireCommand(ULONG commandId)
{
    // The test is for S_OK exactly: a partner that answers S_FALSE, although a success code,
    // leaves the command to the own tables. SUCCEEDED would end the call there.
    if (const ComPtr<IMOXCommandHandler> partner = PartnerCommandHandler())
        if (partner->FireCommand(commandId) == S_OK) return S_OK;
    return MOXEventHandlerT<1>::FireCommand(commandId);
}

HRESULT MOXDocumentClassBase::QueryCommandEnable(ULONG commandId, IMOXCommandEnabler* enabler)
{
    // With no partner handler the condition is false, and the enabler goes straight to the own
    // tables.
    if (const ComPtr<IMOXCommandHandler> partner = PartnerCommandHandler())
        if (partner->QueryCommandEnable(commandId, enabler) == S_OK) return S_OK;
    return MOXEventHandlerT<1>::QueryCommandEnable(commandId, enabler);
}

HRESULT MOXDocumentClassBase::FireEvent(ULONG id, ULONG kind, LONG x, LONG y)
{
    if (const ComPtr<IMOXCommandHandler> partner = PartnerCommandHandler())
        if (partner->FireEvent(id, kind, x, y) == S_OK) return S_OK;
    // The qualified call reaches the base's tables; unqualified, it would recurse into this
    // override.
    return MOXEventHandlerT<1>::FireEvent(id, kind, x, y);
}
