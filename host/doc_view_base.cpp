/*
 * Keeps a view's two-part identity and its links to view class and site, and passes calls on to
 * them. The view class counts the view from constructor to destructor, whereas the site hears of
 * it only through Attach, Detach and Activate. Those three look the site up through Site at each
 * call and return S_OK whatever it answers.
 */
#include "host/doc_view_base.h"

#include "host/command_interfaces.h"
#include "host/message_interfaces.h"
#include "host/observer_interfaces.h"

DocViewBase::DocViewBase(IDocViewClass* viewClass, IUnknown* site)
    : m_proxy(MOXProxyEventHandler::Create()), m_viewClass(viewClass), m_site(site)
{
    if (m_viewClass) m_viewClass->IncrementViewCount();
}

DocViewBase::~DocViewBase()
{
    if (m_viewClass) m_viewClass->DecrementViewCount();
}

HRESULT DocViewBase::QueryProxy(REFIID iid, void** object)
{
    // These three come from the separate proxy object; any other request clears the output, so the
    // caller is not left with a stale pointer.
    if (iid == IID_IMOXCommandHandler || iid == IID_IObserver || iid == IID_IMessageHandler)
        return m_proxy->QueryInterface(iid, object);
    if (object != nullptr) *object = nullptr;
    return E_NOINTERFACE;
}

ComPtr<IViewSite> DocViewBase::Site() const
{
    ComPtr<IViewSite> site;
    // The stored site is a plain IUnknown, so it is asked for IViewSite each time; a site that
    // lacks it counts as none.
    if (m_site && FAILED(m_site->QueryInterface(
                      IID_IViewSite, reinterpret_cast<void**>(site.ReleaseAndGetAddressOf()))))
        site = nullptr;
    return site;
}

HRESULT DocViewBase::Attach(void* argument)
{
    if (const ComPtr<IViewSite> site = Site()) site->AttachView(this, argument);
    return S_OK;
}

HRESULT DocViewBase::Detach()
{
    // The site is told before the link is dropped, since Site finds nothing afterwards.
    if (const ComPtr<IViewSite> site = Site()) site->DetachView(this);
    m_site.Reset();
    return S_OK;
}

HRESULT DocViewBase::SetLow(ULONG value)
{
    m_low = value;
    return S_OK;
}

HRESULT DocViewBase::GetLow(ULONG* value)
{
    if (value == nullptr) return E_POINTER;
    *value = m_low;
    return S_OK;
}

HRESULT DocViewBase::GetIdentity(ULONG identity[2])
{
    if (identity == nullptr) return E_POINTER;
    identity[0] = 0;
    if (m_viewClass) m_viewClass->GetMessageId(&identity[0]);
    // A high of 2 and a low of 5 give 0x00020005; the halves stay apart only while m_low fits in
    // 16 bits.
    identity[1] = (m_high << 16) | m_low;
    return S_OK;
}

HRESULT DocViewBase::Activate()
{
    const ComPtr<IViewSite> site = Site();
    // Without a site the view class's partner is not told either. The partner is optional and,
    // when present, hears of the activation before the site does.
    if (!site) return S_OK;
    ComPtr<IViewClassPartner> partner;
    if (m_viewClass &&
        SUCCEEDED(m_viewClass->QueryInterface(
            IID_IViewClassPartner, reinterpret_cast<void**>(partner.ReleaseAndGetAddressOf()))) &&
        partner)
        partner->ActivateView(this);
    site->ActivateView(this);
    return S_OK;
}

HRESULT DocViewBase::GetViewClass(IDocViewClass** viewClass)
{
    if (viewClass == nullptr) return E_POINTER;
    *viewClass = m_viewClass.Get();
    if (*viewClass != nullptr) (*viewClass)->AddRef();
    return S_OK;
}

HRESULT DocViewBase::GetSite(IUnknown** site)
{
    if (site == nullptr) return E_POINTER;
    *site = m_site.Get();
    if (*site != nullptr) (*site)->AddRef();
    return S_OK;
}

HRESULT DocViewBase::Reserved12(IUnknown** object)
{
    if (object != nullptr) *object = nullptr;
    return S_FALSE;
}

HRESULT DocViewBase::GetHigh(ULONG* value)
{
    if (value == nullptr) return E_POINTER;
    *value = m_high;
    return S_OK;
}

HRESULT DocViewBase::SetHigh(ULONG value)
{
    m_high = value;
    return S_OK;
}
