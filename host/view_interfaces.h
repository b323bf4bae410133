#pragma once

// The host's view-type and view interfaces: a view class makes doc views, a doc view joins a
// module window to the host's document window through its site and its client window.

#include "host/command_interfaces.h"
#include "host/document_interfaces.h"
#include "kymora/calc/calc_interfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {68E1AA92-007E-4D19-AD7A-4A50D28121C1}
inline constexpr IID IID_IDocViewClass = {0x68E1AA92, 0x007E, 0x4D19,
                                          {0xAD, 0x7A, 0x4A, 0x50, 0xD2, 0x81, 0x21, 0xC1}};
// {027A3CD2-5BD0-4CF0-9413-9DF773A0717A}
inline constexpr IID IID_IDocView2 = {0x027A3CD2, 0x5BD0, 0x4CF0,
                                      {0x94, 0x13, 0x9D, 0xF7, 0x73, 0xA0, 0x71, 0x7A}};
// {51EA15C1-D849-4601-9D9D-3783ABE89035}: a doc view as the source of the high half of its
// views' message address (GetHigh).
inline constexpr IID IID_IDocViewAddress = {0x51EA15C1, 0xD849, 0x4601,
                                            {0x9D, 0x9D, 0x37, 0x83, 0xAB, 0xE8, 0x90, 0x35}};
// {5344FC62-98C0-40F8-9A54-3F1FC405AACF}
inline constexpr IID IID_IClientWindow = {0x5344FC62, 0x98C0, 0x40F8,
                                          {0x9A, 0x54, 0x3F, 0x1F, 0xC4, 0x05, 0xAA, 0xCF}};
// {B323A5E0-DEA8-43ED-AE0D-5237224F1013}
inline constexpr IID IID_IViewSite = {0xB323A5E0, 0xDEA8, 0x43ED,
                                      {0xAE, 0x0D, 0x52, 0x37, 0x22, 0x4F, 0x10, 0x13}};
// {0AE13F60-6A62-11D3-80B3-005004AD3C53}
inline constexpr IID IID_IEnumInterface = {0x0AE13F60, 0x6A62, 0x11D3,
                                           {0x80, 0xB3, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
// {165E5211-D987-11D1-B2F2-00600894D72A}: the host partner's part of a view class.
inline constexpr IID IID_IViewClassPartner = {0x165E5211, 0xD987, 0x11D1,
                                              {0xB2, 0xF2, 0x00, 0x60, 0x08, 0x94, 0xD7, 0x2A}};
// {89DC80D5-4B0B-474D-8F91-DFCFCC0FA54B}: the module's document as its views reach it; the
// second interface every view requires of the object it is made for (the first is
// IMOXWindowService).
inline constexpr IID IID_ITavrinDocInterface = {0x89DC80D5, 0x4B0B, 0x474D,
                                                {0x8F, 0x91, 0xDF, 0xCF, 0xCC, 0x0F, 0xA5, 0x4B}};
// {D6F52E80-B34D-11D3-80C7-005004AD3C53}: the view GUID of every module view.
inline constexpr GUID ModuleViewGUID = {0xD6F52E80, 0xB34D, 0x11D3,
                                        {0x80, 0xC7, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};

// Key of the host's view-class partner factory (an IMOXClassObjectFactory) in the class
// registry.
inline constexpr ULONG ViewClassPartnerFactoryKey = 0x8000000F;

struct IDocView2;
struct IEnumInterface;

namespace Tavrin {

// What 1.0 of the pressure and of the volume channel's values is in the units they show.
struct ITavrinDocInterface : IUnknown {
    virtual HRESULT GetPressureUnitScale(double* scale) = 0;
    virtual HRESULT GetVolumeUnitScale(double* scale) = 0;

protected:
    ~ITavrinDocInterface() = default;
};

}  // namespace Tavrin

// A view type. GetMessageId (slot 3) answers the view-type id.
struct IDocViewClass : IMOXClassObject {
    // The view's name from the string table; frees the BSTR already in *name.
    virtual HRESULT GetTypeName(BSTR* name) = 0;
    // The module's instance handle, for its resources; null without a module object.
    virtual HRESULT GetResourceModule(HINSTANCE* module) = 0;
    virtual HRESULT GetFlag(ULONG* flag) = 0;
    virtual HRESULT Initialise() = 0;
    // A new doc view for `host`, one reference for the caller.
    virtual HRESULT CreateView(IUnknown* reserved, IUnknown* host, IDocView2** view) = 0;
    virtual HRESULT GetRequiredInterfaces(IEnumInterface** interfaces) = 0;
    virtual HRESULT IncrementViewCount() = 0;
    virtual HRESULT DecrementViewCount() = 0;
    virtual HRESULT GetViewCount(ULONG reserved, LONG* count) = 0;
    virtual HRESULT BuildCommands(IMOXCommandHandler* handler) = 0;

protected:
    ~IDocViewClass() = default;
};

// One open view.
struct IDocView2 : IUnknown {
    // The window's title, else the class's name; frees the BSTR already in *title.
    virtual HRESULT GetTitle(BSTR* title) = 0;
    virtual HRESULT Attach(void* argument) = 0;
    virtual HRESULT Detach() = 0;
    virtual HRESULT SetLow(ULONG value) = 0;
    virtual HRESULT GetLow(ULONG* value) = 0;
    // identity[0]: the view-type id; identity[1]: high << 16 | low.
    virtual HRESULT GetIdentity(ULONG identity[2]) = 0;
    virtual HRESULT Activate() = 0;
    virtual HRESULT GetViewClass(IDocViewClass** viewClass) = 0;
    virtual HRESULT GetSite(IUnknown** site) = 0;
    // Out null, S_FALSE.
    virtual HRESULT Reserved12(IUnknown** object) = 0;
    virtual HRESULT GetHigh(ULONG* value) = 0;
    virtual HRESULT SetHigh(ULONG value) = 0;
    // *canClose 0xFFFF when the view and its site let it close, else 0; S_OK when it may.
    virtual HRESULT CanClose(WORD* canClose) = 0;
    virtual HRESULT Close() = 0;

protected:
    ~IDocView2() = default;
};

// The host object a view is made for: the view's place in the host's document window.
struct IViewSite : IUnknown {
    // A non-zero answer keeps the view open.
    virtual HRESULT QueryClose(IDocView2* view) = 0;
    // Attach passes its argument; CanClose passes its WORD answer, which the site may clear.
    virtual HRESULT AttachView(IDocView2* view, void* argument) = 0;
    virtual HRESULT DetachView(IDocView2* view) = 0;
    virtual HRESULT ActivateView(IDocView2* view) = 0;

protected:
    ~IViewSite() = default;
};

// Puts a module window inside a window the host provides.
struct IClientWindow : IUnknown {
    // E_FAIL when a window exists already or none can be made.
    virtual HRESULT Create(IMOXWindowService* parent, HWND* window) = 0;
    virtual HRESULT Destroy() = 0;
    // 0.
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT GetParent(IMOXWindowService** parent) = 0;

protected:
    ~IClientWindow() = default;
};

// The host partner's part of a view class.
struct IViewClassPartner : IUnknown {
    virtual HRESULT ActivateView(IDocView2* view) = 0;
    virtual HRESULT Initialise() = 0;

protected:
    ~IViewClassPartner() = default;
};

// Enumerates interface ids.
struct IEnumInterface : IUnknown {
    // S_OK when `count` were copied, S_FALSE when fewer.
    virtual HRESULT Next(ULONG count, const IID** iids, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumInterface** clone) = 0;

protected:
    ~IEnumInterface() = default;
};
