#pragma once

// What a view asks of the host object it is made for, its context: where its commands go, its
// window context (the print service and the document's name) and the application's colour
// scheme for its graphs. Only the operations the views call are kept, by name.

#include "host/framework_interfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

// {2E95BB74-1081-40C6-980A-4BCB089B660A}
inline constexpr IID IID_IHostViewContext = {0x2E95BB74, 0x1081, 0x40C6,
                                             {0x98, 0x0A, 0x4B, 0xCB, 0x08, 0x9B, 0x66, 0x0A}};
// {750543EE-7FDF-4C89-B192-1D4F8C499ACE}
inline constexpr IID IID_IHostCommandTargetSource = {
    0x750543EE, 0x7FDF, 0x4C89, {0xB1, 0x92, 0x1D, 0x4F, 0x8C, 0x49, 0x9A, 0xCE}};
// {9BDA7665-0DAE-4513-B857-ABB086165D23}
inline constexpr IID IID_IHostCommandTarget = {0x9BDA7665, 0x0DAE, 0x4513,
                                               {0xB8, 0x57, 0xAB, 0xB0, 0x86, 0x16, 0x5D, 0x23}};
// {D32D33EF-CE14-4BBB-8B0B-A172708F3768}
inline constexpr IID IID_IHostWindowContext = {0xD32D33EF, 0xCE14, 0x4BBB,
                                               {0x8B, 0x0B, 0xA1, 0x72, 0x70, 0x8F, 0x37, 0x68}};
// {6786FCE0-0F95-11D1-8CC5-00C0D1570D74}: of the window context.
inline constexpr IID IID_IHostDocumentName = {0x6786FCE0, 0x0F95, 0x11D1,
                                              {0x8C, 0xC5, 0x00, 0xC0, 0xD1, 0x57, 0x0D, 0x74}};
// {4EBE8A1C-A218-4A6C-A970-12116A1A59BC}: of the application object.
inline constexpr IID IID_IHostColourScheme = {0x4EBE8A1C, 0xA218, 0x4A6C,
                                              {0xA9, 0x70, 0x12, 0x11, 0x6A, 0x1A, 0x59, 0xBC}};

// The display settings of a document's graphs, by the host's codes: what the host object
// service's GetValue and the colour scheme answer for them (docs/view-host.md).
inline constexpr ULONG GraphVisibleCode = 0x800C0009;           // non-zero: the grid is shown
inline constexpr ULONG GraphColourIndexCode = 0x800C000A;       // the grid's trace-palette index
inline constexpr ULONG GraphFurtherSettingCode = 0x800C000B;    // an integer the graphs ignore
inline constexpr ULONG GraphIntegerSettingCode = 0x800C000C;    // an integer, 0 read as 1
inline constexpr ULONG GraphSecondColourIndexCode = 0x800C000D; // a second palette index
inline constexpr ULONG GraphLineStyleCode = 0x800C000E;         // 0 dotted lines, else crossings

struct IHostCommandTarget;
struct IHostWindowContext;

// The host object a view is made for (its site), as the view's context.
struct IHostViewContext : IUnknown {
    // What knows the view's current command target, one reference for the caller.
    virtual HRESULT GetCommandTargetSource(IUnknown** source) = 0;
    // The view's window context (IHostWindowContext, IHostDocumentName), one reference.
    virtual HRESULT GetWindowContext(IUnknown** context) = 0;

protected:
    ~IHostViewContext() = default;
};

struct IHostCommandTargetSource : IUnknown {
    // The current command target, a fresh reference for the caller on each call.
    virtual HRESULT GetCommandTarget(IHostCommandTarget** target) = 0;

protected:
    ~IHostCommandTargetSource() = default;
};

// Where the host's view commands go.
struct IHostCommandTarget : IUnknown {
    // Whether the view's print command is available.
    virtual HRESULT IsPrintEnabled(VARIANT_BOOL* enabled) = 0;
    // The view passes host command 0x8001000D on to here.
    virtual HRESULT OnCommand8001000D() = 0;

protected:
    ~IHostCommandTarget() = default;
};

struct IHostWindowContext : IUnknown {
    // The print service that prints and previews the view's printouts, one reference.
    virtual HRESULT GetPrintService(IMOXPrintService** service) = 0;

protected:
    ~IHostWindowContext() = default;
};

struct IHostDocumentName : IUnknown {
    // The name of the view's host document; frees the BSTR already in *name.
    virtual HRESULT GetName(BSTR* name) = 0;

protected:
    ~IHostDocumentName() = default;
};

// The application's colours for a document's graphs.
struct IHostColourScheme : IUnknown {
    // The value of a display code (GraphVisibleCode to GraphLineStyleCode) for the host document
    // `document` (null: the application's own); E_INVALIDARG for another code.
    virtual HRESULT GetDisplayValue(IUnknown* document, ULONG code, ULONG* value) = 0;

protected:
    ~IHostColourScheme() = default;
};
