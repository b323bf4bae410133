#pragma once

#include "host/document_interfaces.h"
#include "host/view_interfaces.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/com/com_ptr.h"

#include <atomic>

namespace kymora::hostobjects {

// The host's place for one view in its document window: the host object a view class's
// CreateView is given. It is the view's IViewSite, its parent window (IMOXWindowService, a
// frame window of its own) and stands for the module's document (ITavrinDocInterface: the
// channels deliver the units they show, so each scale is 1). Made with one reference; it holds
// no reference to the views it serves.
class KYMORA_HOSTOBJECTS_API ViewSite final : public IViewSite,
                                              public IMOXWindowService,
                                              public Tavrin::ITavrinDocInterface {
public:
    static ComPtr<ViewSite> create();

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

    HRESULT GetPressureUnitScale(double* scale) override;
    HRESULT GetVolumeUnitScale(double* scale) override;

    void set_keeps_open(bool keepsOpen) { keeps_open_ = keepsOpen; }
    ULONG attaches() const { return attaches_; }
    ULONG detaches() const { return detaches_; }
    ULONG activations() const { return activations_; }
    HWND window() const { return window_; }

private:
    ViewSite();
    ~ViewSite();

    std::atomic<ULONG> references_{0};
    HWND window_;
    bool keeps_open_ = false;
    ULONG attaches_ = 0;
    ULONG detaches_ = 0;
    ULONG activations_ = 0;
};

}  // namespace kymora::hostobjects
