#pragma once

// What a module view asks of the host object it is made for (its view context) beyond the
// site: the object that names the current command target, and the window context with the
// print service and the document's name. The application's colour scheme gives the trace
// colours of a document's display.

#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/win32/gdi.h"

// {0B8F3D61-2C4E-4A7B-9E15-6D3A8C1F5E20}
inline constexpr IID IID_IViewContext = {0x0B8F3D61, 0x2C4E, 0x4A7B,
                                         {0x9E, 0x15, 0x6D, 0x3A, 0x8C, 0x1F, 0x5E, 0x20}};
// {0B8F3D62-2C4E-4A7B-9E15-6D3A8C1F5E20}
inline constexpr IID IID_IViewCommandSource = {0x0B8F3D62, 0x2C4E, 0x4A7B,
                                               {0x9E, 0x15, 0x6D, 0x3A, 0x8C, 0x1F, 0x5E, 0x20}};
// {0B8F3D63-2C4E-4A7B-9E15-6D3A8C1F5E20}
inline constexpr IID IID_IViewCommandTarget = {0x0B8F3D63, 0x2C4E, 0x4A7B,
                                               {0x9E, 0x15, 0x6D, 0x3A, 0x8C, 0x1F, 0x5E, 0x20}};
// {6786FCE0-0F95-11D1-8CC5-00C0D1570D74}: the document a window shows, by name.
inline constexpr IID IID_IHostDocumentName = {0x6786FCE0, 0x0F95, 0x11D1,
                                              {0x8C, 0xC5, 0x00, 0xC0, 0xD1, 0x57, 0x0D, 0x74}};
// {4EBE8A1C-A218-4A6C-A970-12116A1A59BC}
inline constexpr IID IID_IHostColourScheme = {0x4EBE8A1C, 0xA218, 0x4A6C,
                                              {0xA9, 0x70, 0x12, 0x11, 0x6A, 0x1A, 0x59, 0xBC}};

// The view context's operations 5 and 7 (the host object a view class's CreateView is given).
struct IViewContext : IUnknown {
    // The object that names the view's current command target; one reference for the caller.
    virtual HRESULT GetCommandSource(IUnknown** source) = 0;
    // The window context (IHostDocumentName, IMOXPrintService); one reference for the caller.
    virtual HRESULT GetWindowContext(IUnknown** context) = 0;

protected:
    ~IViewContext() = default;
};

struct IViewCommandSource : IUnknown {
    // Operation 20: the current command target (IViewCommandTarget), a fresh reference each
    // time; null when there is none.
    virtual HRESULT GetCommandTarget(IUnknown** target) = 0;

protected:
    ~IViewCommandSource() = default;
};

struct IViewCommandTarget : IUnknown {
    // Operation 6: whether the target can print now.
    virtual HRESULT CanPrint(VARIANT_BOOL* enabled) = 0;
    // Operation 7: the host's command 0x8001000D, forwarded by the view.
    virtual HRESULT RunViewCommand() = 0;

protected:
    ~IViewCommandTarget() = default;
};

struct IHostDocumentName : IUnknown {
    // Operation 3: the document's name, a new BSTR the caller frees.
    virtual HRESULT GetName(BSTR* name) = 0;

protected:
    ~IHostDocumentName() = default;
};

// The application's colours for a document's display.
struct IHostColourScheme : IUnknown {
    // The colour of trace colour `index` (the low 16 bits of the host's trace colour value).
    virtual HRESULT GetTraceColour(IUnknown* document, ULONG index, COLORREF* colour) = 0;

protected:
    ~IHostColourScheme() = default;
};
