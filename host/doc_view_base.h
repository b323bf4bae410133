#pragma once

// The framework base of doc views: a view's identity and its links to the view class that made
// it and to the host site it is shown in. It is also the proxy through which the host's
// commands, observer events and messages reach the view window's tables.

#include "host/proxy_event_handler.h"
#include "host/view_interfaces.h"
#include "platform/com/com_ptr.h"

class DocViewBase : public IDocView2 {
public:
    // Attach, Detach and Activate do nothing once the site is gone (after Detach or Close).
    HRESULT Attach(void* argument) override;
    HRESULT Detach() override;
    HRESULT SetLow(ULONG value) override;
    HRESULT GetLow(ULONG* value) override;
    HRESULT GetIdentity(ULONG identity[2]) override;
    HRESULT Activate() override;
    HRESULT GetViewClass(IDocViewClass** viewClass) override;
    HRESULT GetSite(IUnknown** site) override;
    HRESULT Reserved12(IUnknown** object) override;
    HRESULT GetHigh(ULONG* value) override;
    HRESULT SetHigh(ULONG value) override;

    MOXProxyEventHandler* Proxy() const { return m_proxy.Get(); }

protected:
    // Tells the view class of the new view.
    DocViewBase(IDocViewClass* viewClass, IUnknown* site);
    // Tells the view class the view is gone.
    virtual ~DocViewBase();

    // The proxy's interfaces (IMOXCommandHandler, IObserver, IMessageHandler).
    HRESULT QueryProxy(REFIID iid, void** object);
    ComPtr<IViewSite> Site() const;
    IDocViewClass* ViewClass() const { return m_viewClass.Get(); }
    void ReleaseSite() { m_site.Reset(); }

private:
    ComPtr<MOXProxyEventHandler> m_proxy;
    ULONG m_low = 0;
    ULONG m_high = 0;
    ComPtr<IDocViewClass> m_viewClass;
    ComPtr<IUnknown> m_site;
};
