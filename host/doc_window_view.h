#pragma once

// A doc view whose view proper is a module window: the client window and the doc view of one
// open view, counted together.

#include "host/client_window_base.h"
#include "host/com_helpers.h"
#include "host/doc_view_base.h"

class DocWindowViewBase : public OwlExtClientWindowBase, public DocViewBase {
public:
    // IUnknown is the client window's; the proxy's interfaces are answered by the proxy.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // The window's title, else the view class's name.
    HRESULT GetTitle(BSTR* title) override;
    HRESULT CanClose(WORD* canClose) override;
    // Nothing once closed; else the site may refuse; then the window is destroyed and the site
    // let go.
    HRESULT Close() override;

protected:
    DocWindowViewBase(IDocViewClass* viewClass, IUnknown* site, OWL::TModule* module);
    ~DocWindowViewBase() override;

private:
    MOX::ReferenceCount m_references;
    bool m_closed = false;
};

// The doc view of module window class V.
template <class V>
class MOXOwlDocView final : public DocWindowViewBase {
public:
    // One reference for the caller.
    static IDocView2* Create(IDocViewClass* viewClass, IUnknown* site, OWL::TModule* module)
    {
        IDocView2* view = new MOXOwlDocView(viewClass, site, module);
        view->AddRef();
        return view;
    }

protected:
    OWL::TWindow* CreateViewWindow(OWL::TWindow* parent, OWL::TModule* module) override
    {
        IDocView2* self = this;
        V* window = new V(parent, ViewClass(), self, m_site, module, self);
        window->Attach(Proxy());
        return window;
    }

private:
    MOXOwlDocView(IDocViewClass* viewClass, IUnknown* site, OWL::TModule* module)
        : DocWindowViewBase(viewClass, site, module), m_site(site)
    {
    }

    IUnknown* m_site;
};
