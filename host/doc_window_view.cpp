/*
 * Joins a client window and a doc view into one object with a single reference count, deleted when
 * that count reaches zero. Closing and deleting are separate: Close destroys the window and leaves
 * the site, while the object lives on until its last Release.
 */
#include "host/doc_window_view.h"

#include "platform/com/query_interface.h"

DocWindowViewBase::DocWindowViewBase(IDocViewClass* viewClass, IUnknown* site,
                                     OWL::TModule* module)
    : OwlExtClientWindowBase(module), DocViewBase(viewClass, site)
{
}

// Runs before the base destructors, so the proxy and view class are still held while the window
// goes.
DocWindowViewBase::~DocWindowViewBase() { Destroy(); }

HRESULT DocWindowViewBase::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<DocWindowViewBase, IClientWindow>(IID_IClientWindow),
        make_interface_entry<DocWindowViewBase, IDocView2>(IID_IDocView2),
        make_interface_entry<DocWindowViewBase, IDocView2>(IID_IDocViewAddress),
    };
    const HRESULT result = query_interface_from_table(this, interfaces, iid, object);
    // Only an unknown interface goes on to the proxy; success and other errors are final.
    if (result != E_NOINTERFACE) return result;
    return QueryProxy(iid, object);
}

ULONG DocWindowViewBase::AddRef() { return m_references.Add(); }

ULONG DocWindowViewBase::Release()
{
    const LONG left = m_references.Drop();
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT DocWindowViewBase::GetTitle(BSTR* title)
{
    if (title == nullptr) return S_OK;
    if (const OWL::TWindow* window = Window()) {
        MOX::ReplaceBSTR(title, VSK::String(window->GetTitle()));
        return S_OK;
    }
    // Without a window or a view class the title is an empty string.
    if (ViewClass() != nullptr) return ViewClass()->GetTypeName(title);
    MOX::ReplaceBSTR(title, VSK::String());
    return S_OK;
}

HRESULT DocWindowViewBase::CanClose(WORD* canClose)
{
    if (canClose == nullptr) return E_POINTER;
    OWL::TWindow* window = Window();
    *canClose = window == nullptr || window->CanClose() ? 0xFFFF : 0;
    if (*canClose != 0)
        if (const ComPtr<IViewSite> site = Site()) site->AttachView(this, canClose);
    return *canClose != 0 ? S_OK : S_FALSE;
}

HRESULT DocWindowViewBase::Close()
{
    if (m_closed) return S_OK;
    const ComPtr<IViewSite> site = Site();
    if (site) {
        // Any answer but S_OK, S_FALSE included, leaves the view open and goes back to the caller.
        const HRESULT refused = site->QueryClose(this);
        if (refused != S_OK) return refused;
    }
    // Set before the window is destroyed, so a Close arriving meanwhile returns at once.
    m_closed = true;
    Destroy();
    if (site) site->DetachView(this);
    ReleaseSite();
    return S_OK;
}
