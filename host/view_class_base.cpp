/*
 * Implements the parts of a view class that do not depend on which view it makes: identity, names,
 * flag, reference count and open-view count. The constructor asks the host's class registry for a
 * partner object and aggregates it, so the two answer QueryInterface as one COM object, with this
 * class's own table tried first. Missing registry, factory or partner is not an error: the object
 * then works alone with a null partner. Initialise, CreateView and the other operations left pure
 * are for derived classes.
 */
#include "host/view_class_base.h"

#include "host/framework_interfaces.h"
#include "host/host_getters.h"
#include "platform/com/query_interface.h"

OwlDocViewClassBase::OwlDocViewClassBase(const VSK::String& name, const GUID* viewGuid,
                                         ULONG flag, const VSK::String& displayName)
    : m_name(name),
      m_displayName(displayName.IsEmpty() ? name : displayName),
      m_viewGuid(viewGuid),
      m_flag(flag)
{
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    if (registry == nullptr) return;
    ComPtr<IMOXClassObjectFactory> factory;
    if (FAILED(registry->GetClassObject(ViewClassPartnerFactoryKey, IID_IMOXClassObjectFactory,
                                        reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf()))) ||
        !factory)
        return;
    // The count is still zero here, and the factory is handed this object as the outer one.
    // Holding a count during the call keeps a passing AddRef and Release pair from reaching zero
    // and deleting the object inside its own constructor.
    m_references.Raise();
    IUnknown* partner = nullptr;
    // COM aggregation requires asking for IID_IUnknown when an outer object is given, which yields
    // the partner's own unknown. Attach then takes over that reference without adding another.
    if (SUCCEEDED(factory->CreateInstance(static_cast<IDocViewClass*>(this), IID_IUnknown,
                                          reinterpret_cast<void**>(&partner))))
        m_partner.Attach(partner);
    else if (partner != nullptr)
        partner->Release();
    // Gives back the temporary count without going through Release, which would delete the object
    // at zero.
    m_references.Lower();
}

OwlDocViewClassBase::~OwlDocViewClassBase() = default;

HRESULT OwlDocViewClassBase::QueryInterface(REFIID iid, void** object)
{
    // Both ids lead to the same IDocViewClass pointer, since that interface derives from
    // IMOXClassObject.
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<OwlDocViewClassBase, IDocViewClass>(IID_IDocViewClass),
        make_interface_entry<OwlDocViewClassBase, IDocViewClass>(IID_IMOXClassObject),
    };
    const HRESULT result = query_interface_from_table(this, interfaces, iid, object);
    // Only E_NOINTERFACE goes on to the partner; success or another error from the own table is
    // final.
    if (result != E_NOINTERFACE || !m_partner) return result;
    return m_partner->QueryInterface(iid, object);
}

ULONG OwlDocViewClassBase::AddRef() { return m_references.Add(); }

ULONG OwlDocViewClassBase::Release()
{
    // The result is kept in a local because the count is a member and is gone after the delete.
    const LONG left = m_references.Drop();
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT OwlDocViewClassBase::GetKindGuid(const GUID** kind)
{
    if (kind == nullptr) return E_POINTER;
    *kind = m_viewGuid;
    return S_OK;
}

HRESULT OwlDocViewClassBase::GetNameBstr(BSTR* name)
{
    MOX::ReplaceBSTR(name, m_displayName);
    return S_OK;
}

HRESULT OwlDocViewClassBase::IsKind(const GUID* kind) { return MOX::IsKind(m_viewGuid, kind); }

HRESULT OwlDocViewClassBase::GetTypeName(BSTR* name)
{
    MOX::ReplaceBSTR(name, m_name);
    return S_OK;
}

HRESULT OwlDocViewClassBase::GetResourceModule(HINSTANCE* module)
{
    if (module != nullptr) *module = nullptr;
    return E_NOTIMPL;
}

HRESULT OwlDocViewClassBase::GetFlag(ULONG* flag)
{
    if (flag == nullptr) return E_POINTER;
    *flag = m_flag;
    return S_OK;
}

HRESULT OwlDocViewClassBase::IncrementViewCount()
{
    // Open views are counted apart from references, so this count reaching zero does not delete
    // the class.
    InterlockedIncrement(&m_viewCount);
    return S_OK;
}

HRESULT OwlDocViewClassBase::DecrementViewCount()
{
    InterlockedDecrement(&m_viewCount);
    return S_OK;
}

HRESULT OwlDocViewClassBase::GetViewCount(ULONG, LONG* count)
{
    if (count == nullptr) return E_POINTER;
    *count = m_viewCount;
    return S_OK;
}
