/*
 * Serves as the host's side of one view: a single counted object that answers for the site, the
 * parent window, the contexts and the command target. The getters for its own interfaces go
 * through QueryInterface, which picks the right base and takes the caller's reference. The attach,
 * detach, activation and command calls only raise counters that the accessors report. The frame
 * window lives exactly as long as the object.
 */
#include "kymora/hostobjects/view_site.h"

#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/host_window.h"
#include "kymora/hostobjects/print_service.h"
#include "platform/win32/window.h"

#include <utility>

namespace kymora::hostobjects {

ComPtr<ViewSite> ViewSite::create(IUnknown* document, std::wstring name)
{
    // The count starts at 0; the ComPtr takes the first reference.
    return ComPtr<ViewSite>(new ViewSite(document, std::move(name)));
}

ViewSite::ViewSite(IUnknown* document, std::wstring name)
    : window_(create_host_window(L"view frame")), document_(document), name_(std::move(name))
{
}

ViewSite::~ViewSite()
{
    // Win32 lets only the thread that created a window destroy it, so the last Release must come
    // on the thread that called create().
    DestroyWindow(window_);
}

HRESULT ViewSite::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // The answer is the document's own object, with the reference counted there. It has to return
    // before the AddRef below, which would count on the site.
    if (iid == IID_ITavrinDocInterface)
        return document_ ? document_->QueryInterface(iid, object) : E_NOINTERFACE;
    // Each interface is a separate base with its own address, hence the explicit casts. IUnknown
    // always goes through IViewSite, so that the object keeps one COM identity.
    if (iid == IID_IUnknown || iid == IID_IViewSite)
        *object = static_cast<IViewSite*>(this);
    else if (iid == IID_IMOXWindowService)
        *object = static_cast<IMOXWindowService*>(this);
    else if (iid == IID_IHostViewContext)
        *object = static_cast<IHostViewContext*>(this);
    else if (iid == IID_IHostCommandTargetSource)
        *object = static_cast<IHostCommandTargetSource*>(this);
    else if (iid == IID_IHostCommandTarget)
        *object = static_cast<IHostCommandTarget*>(this);
    else if (iid == IID_IHostWindowContext)
        *object = static_cast<IHostWindowContext*>(this);
    else if (iid == IID_IHostDocumentName)
        *object = static_cast<IHostDocumentName*>(this);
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
    // Kept in a local because the member is gone after the delete.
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

HRESULT ViewSite::GetCommandTargetSource(IUnknown** source)
{
    return QueryInterface(IID_IHostCommandTargetSource, reinterpret_cast<void**>(source));
}

HRESULT ViewSite::GetWindowContext(IUnknown** context)
{
    return QueryInterface(IID_IHostWindowContext, reinterpret_cast<void**>(context));
}

HRESULT ViewSite::GetCommandTarget(IHostCommandTarget** target)
{
    return QueryInterface(IID_IHostCommandTarget, reinterpret_cast<void**>(target));
}

HRESULT ViewSite::IsPrintEnabled(VARIANT_BOOL* enabled)
{
    if (enabled == nullptr) return E_POINTER;
    *enabled = VARIANT_TRUE;
    return S_OK;
}

HRESULT ViewSite::OnCommand8001000D()
{
    ++commands_8001000D_;
    return S_OK;
}

HRESULT ViewSite::GetPrintService(IMOXPrintService** service)
{
    if (service == nullptr) return E_POINTER;
    *service = &print_service();
    return S_OK;
}

HRESULT ViewSite::GetName(BSTR* name)
{
    if (name == nullptr) return E_POINTER;
    // The old string is freed, so *name must hold null or a valid BSTR on entry.
    SysFreeString(*name);
    *name = SysAllocString(name_.c_str());
    return S_OK;
}

}  // namespace kymora::hostobjects
