#pragma once

// The printout objects the module hands to the host's print service: the host begins a job
// with the page rectangle and the printer's DC, asks for the pages and has each drawn.

#include <memory>

#include "foundation/bit_set.h"
#include "foundation/wide_string.h"
#include "host/com_object_root.h"
#include "host/printout_interfaces.h"
#include "platform/owl/dc.h"

class MOXPrintout : public VSK::CComObjectRoot,
                    public IMOXPrintout,
                    public IMOXPrintoutEx,
                    public IMOXPrintoutType {
public:
    MOXPrintout(IUnknown* host, const VSK::String& title, ULONG flags,
                const VSK::Bitset& pages);
    ~MOXPrintout() override;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return InternalAddRef(); }
    ULONG Release() override { return ReleaseAndDelete(); }

    HRESULT GetFlags(ULONG* flags) override;
    HRESULT GetTitle(BSTR* title) override;
    HRESULT BeginPrinting(const RECT* page, HDC printer, HDC preview) override;
    HRESULT GetPageCount(LONG* count) override;
    HRESULT Reserved7(LONG) override { return S_OK; }
    HRESULT Reserved8(LONG, LONG) override { return S_OK; }
    HRESULT HasPage(LONG page) override;
    HRESULT PrintPage(LONG page, const RECT* rect) override;
    HRESULT Reserved11() override { return S_OK; }
    HRESULT Reserved12() override { return S_OK; }
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT GetHost(IUnknown** host) override;

    HRESULT SetPageSet(const VSK::Bitset& pages) override;
    HRESULT IsPageSelected(LONG page) override;
    HRESULT SetFlags(ULONG bits, ULONG mask) override;

    virtual void DrawPage(LONG page, OWL::TDC& dc, const RECT& rect) = 0;
    virtual LONG CountPages() = 0;

protected:
    const RECT& PageRect() const { return m_pageRect; }
    // Null before a job begins.
    OWL::TDC* PrinterDC() const { return m_printerDC.get(); }
    OWL::TDC* PreviewTarget() const { return m_previewTarget.get(); }

private:
    VSK::Bitset m_pageSet;
    RECT m_pageRect{};
    VSK::String m_title;
    std::unique_ptr<OWL::TDC> m_printer;  // the printer's handle, under a preview
    std::unique_ptr<OWL::TDC> m_printerDC;
    std::unique_ptr<OWL::TDC> m_previewTarget;
    ULONG m_flags;
    IUnknown* m_host;
    LONG m_pageCount = 0;
};

class MOXSinglePagePrintout : public MOXPrintout {
public:
    using MOXPrintout::MOXPrintout;
    LONG CountPages() override { return 1; }
};
