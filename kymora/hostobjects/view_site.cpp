#include "kymora/hostobjects/view_site.h"

#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/host_window.h"
#include "platform/win32/window.h"

namespace kymora::hostobjects {

ComPtr<ViewSite> ViewSite::create()
{
    return ComPtr<ViewSite>(new ViewSite);
}

ViewSite::ViewSite() : window_(create_host_window(L"view frame")) {}

ViewSite::~ViewSite()
{
    DestroyWindow(window_);
}

HRESULT ViewSite::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IViewSite)
        *object = static_cast<IViewSite*>(this);
    else if (iid == IID_ITavrinDocInterface)
        *object = static_cast<Tavrin::ITavrinDocInterface*>(this);
    else if (iid == IID_IMOXWindowService)
        *object = static_cast<IMOXWindowService*>(this);
    else
        *object = nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG ViewSite::AddRef()
{
    return ++references_;
}

ULONG ViewSite::Release()
{
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT ViewSite::QueryClose(IDocView2*)
{
    return keeps_open_ ? S_FALSE : S_OK;
}

HRESULT ViewSite::AttachView(IDocView2*, void*)
{
    ++attaches_;
    return S_OK;
}

HRESULT ViewSite::DetachView(IDocView2*)
{
    ++detaches_;
    return S_OK;
}

HRESULT ViewSite::ActivateView(IDocView2*)
{
    ++activations_;
    return S_OK;
}

HRESULT ViewSite::GetWindowHandle(HWND* window)
{
    if (window == nullptr) return E_POINTER;
    *window = window_;
    return S_OK;
}

HRESULT ViewSite::GetApplicationObject(IUnknown** application)
{
    if (application == nullptr) return E_POINTER;
    *application = application_object();
    (*application)->AddRef();
    return S_OK;
}

HRESULT ViewSite::GetPressureUnitScale(double* scale)
{
    if (scale == nullptr) return E_POINTER;
    *scale = 1.0;
    return S_OK;
}

HRESULT ViewSite::GetVolumeUnitScale(double* scale)
{
    return GetPressureUnitScale(scale);
}

}  // namespace kymora::hostobjects
