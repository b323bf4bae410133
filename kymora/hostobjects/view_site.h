#pragma once

#include "host/document_interfaces.h"
#include "host/view_context_interfaces.h"
#include "host/view_interfaces.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/com/com_ptr.h"

#include <atomic>
#include <string>

namespace kymora::hostobjects {

// The host's place for one view in its document window: the host object a view class's
// CreateView is given. It is the view's IViewSite, its parent window (IMOXWindowService, a
// frame window of its own) and its context (IHostViewContext): the source of its command
// target and that target itself, and its window context, which prints through the process's
// print service and names the document. Asked for ITavrinDocInterface it hands out the module
// document's, as the host finds the module's document for its views. Made with one reference;
// it holds one on the module document and none on the views it serves.
class KYMORA_HOSTOBJECTS_API ViewSite final : public IViewSite,
                                              public IMOXWindowService,
                                              public IHostViewContext,
                                              public IHostCommandTargetSource,
                                              public IHostCommandTarget,
                                              public IHostWindowContext,
                                              public IHostDocumentName {
public:
    // `document`: the module's document the view shows (null: none); `name`: the host
    // document's name.
    static ComPtr<ViewSite> create(IUnknown* document = nullptr, std::wstring name = {});

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // A non-zero answer (set_keeps_open) keeps the view open.
    HRESULT QueryClose(IDocView2* view) override;
    HRESULT AttachView(IDocView2* view, void* argument) override;
    HRESULT DetachView(IDocView2* view) override;
    HRESULT ActivateView(IDocView2* view) override;

    HRESULT GetWindowHandle(HWND* window) override;
    HRESULT GetApplicationObject(IUnknown** application) override;

    // The site itself.
    HRESULT GetCommandTargetSource(IUnknown** source) override;
    HRESULT GetWindowContext(IUnknown** context) override;
    HRESULT GetCommandTarget(IHostCommandTarget** target) override;

    // Printing is always available: the print service writes a PDF.
    HRESULT IsPrintEnabled(VARIANT_BOOL* enabled) override;
    // Counted (command_8001000D_count); the host does nothing more with it.
    HRESULT OnCommand8001000D() override;

    HRESULT GetPrintService(IMOXPrintService** service) override;
    HRESULT GetName(BSTR* name) override;

    void set_keeps_open(bool keepsOpen) { keeps_open_ = keepsOpen; }
    ULONG attaches() const { return attaches_; }
    ULONG detaches() const { return detaches_; }
    ULONG activations() const { return activations_; }
    ULONG command_8001000D_count() const { return commands_8001000D_; }
    HWND window() const { return window_; }

private:
    ViewSite(IUnknown* document, std::wstring name);
    ~ViewSite();

    std::atomic<ULONG> references_{0};
    HWND window_;
    ComPtr<IUnknown> document_;
    std::wstring name_;
    bool keeps_open_ = false;
    ULONG attaches_ = 0;
    ULONG detaches_ = 0;
    ULONG activations_ = 0;
    ULONG commands_8001000D_ = 0;
};

}  // namespace kymora::hostobjects
