#pragma once

// The host's printout interfaces: the host asks a printout for its title and pages and has it
// draw each page into the printer's (or a preview's) device context.

#include "foundation/bit_set.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/win32/gdi.h"

// {3C1B7F52-5E0D-4A4B-9D8C-2B6E1F0A7C31}
inline constexpr IID IID_IMOXPrintout = {0x3C1B7F52, 0x5E0D, 0x4A4B,
                                         {0x9D, 0x8C, 0x2B, 0x6E, 0x1F, 0x0A, 0x7C, 0x31}};
// {3C1B7F53-5E0D-4A4B-9D8C-2B6E1F0A7C31}
inline constexpr IID IID_IMOXPrintoutEx = {0x3C1B7F53, 0x5E0D, 0x4A4B,
                                           {0x9D, 0x8C, 0x2B, 0x6E, 0x1F, 0x0A, 0x7C, 0x31}};
// {3C1B7F54-5E0D-4A4B-9D8C-2B6E1F0A7C31}
inline constexpr IID IID_IMOXPrintoutType = {0x3C1B7F54, 0x5E0D, 0x4A4B,
                                             {0x9D, 0x8C, 0x2B, 0x6E, 0x1F, 0x0A, 0x7C, 0x31}};

struct IMOXPrintout : IUnknown {
    virtual HRESULT GetFlags(ULONG* flags) = 0;
    // Frees a BSTR already in *title; nothing for an empty title.
    virtual HRESULT GetTitle(BSTR* title) = 0;
    // A preview DC, when given, shows the printer's pages.
    virtual HRESULT BeginPrinting(const RECT* page, HDC printer, HDC preview) = 0;
    virtual HRESULT GetPageCount(LONG* count) = 0;
    virtual HRESULT Reserved7(LONG value) = 0;
    virtual HRESULT Reserved8(LONG first, LONG second) = 0;
    // S_OK for a page below the count GetPageCount gave, S_FALSE otherwise.
    virtual HRESULT HasPage(LONG page) = 0;
    virtual HRESULT PrintPage(LONG page, const RECT* rect) = 0;
    virtual HRESULT Reserved11() = 0;
    virtual HRESULT Reserved12() = 0;
    virtual HRESULT Reserved13() = 0;
    virtual HRESULT GetHost(IUnknown** host) = 0;

protected:
    ~IMOXPrintout() = default;
};

struct IMOXPrintoutEx : IUnknown {
    // An empty set selects every page.
    virtual HRESULT SetPageSet(const VSK::Bitset& pages) = 0;
    virtual HRESULT IsPageSelected(LONG page) = 0;
    // flags = (flags & ~mask) | bits.
    virtual HRESULT SetFlags(ULONG bits, ULONG mask) = 0;
    virtual HRESULT GetFlags(ULONG* flags) = 0;

protected:
    ~IMOXPrintoutEx() = default;
};

// Lets the host delete a printout it holds by this part.
struct IMOXPrintoutType {
    virtual ~IMOXPrintoutType() = default;
};
