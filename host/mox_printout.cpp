#include "host/mox_printout.h"

#include "host/com_helpers.h"
#include "platform/com/query_interface.h"

MOXPrintout::MOXPrintout(IUnknown* host, const VSK::String& title, ULONG flags,
                         const VSK::Bitset& pages)
    : m_pageSet(pages), m_title(title), m_flags(flags), m_host(host)
{
    if (m_host != nullptr) m_host->AddRef();
}

MOXPrintout::~MOXPrintout()
{
    m_printerDC.reset();
    m_previewTarget.reset();
    if (m_host != nullptr) m_host->Release();
}

HRESULT MOXPrintout::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMOXPrintout)
        *object = static_cast<IMOXPrintout*>(this);
    else if (iid == IID_IMOXPrintoutEx)
        *object = static_cast<IMOXPrintoutEx*>(this);
    else if (iid == IID_IMOXPrintoutType)
        *object = static_cast<IMOXPrintoutType*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT MOXPrintout::GetFlags(ULONG* flags)
{
    if (flags == nullptr) return E_POINTER;
    *flags = m_flags;
    return S_OK;
}

HRESULT MOXPrintout::GetTitle(BSTR* title)
{
    MOX::ReplaceBSTR(title, m_title);
    return S_OK;
}

HRESULT MOXPrintout::BeginPrinting(const RECT* page, HDC printer, HDC preview)
{
    if (page != nullptr) m_pageRect = *page;
    m_printerDC.reset();
    m_previewTarget.reset();
    m_printer.reset();
    if (preview != nullptr) {
        m_previewTarget = std::make_unique<OWL::TDC>(preview);
        m_printer = std::make_unique<OWL::TDC>(printer);
        const RECT client{0, 0, ::GetDeviceCaps(preview, HORZRES),
                          ::GetDeviceCaps(preview, VERTRES)};
        m_printerDC = std::make_unique<OWL::TPrintPreviewDC>(*m_previewTarget, *m_printer, client);
    } else {
        m_printerDC = std::make_unique<OWL::TPrintDC>(printer);
    }
    return S_OK;
}

HRESULT MOXPrintout::GetPageCount(LONG* count)
{
    if (count == nullptr) return E_POINTER;
    m_pageCount = CountPages();
    *count = m_pageCount;
    return S_OK;
}

HRESULT MOXPrintout::HasPage(LONG page) { return page < m_pageCount ? S_OK : S_FALSE; }

HRESULT MOXPrintout::PrintPage(LONG page, const RECT* rect)
{
    if (m_printerDC == nullptr) return E_FAIL;
    DrawPage(page, *m_printerDC, rect != nullptr ? *rect : m_pageRect);
    m_printerDC->RestoreObjects();
    return S_OK;
}

HRESULT MOXPrintout::GetHost(IUnknown** host)
{
    if (host == nullptr) return E_POINTER;
    *host = m_host;
    if (m_host != nullptr) m_host->AddRef();
    return S_OK;
}

HRESULT MOXPrintout::SetPageSet(const VSK::Bitset& pages)
{
    m_pageSet = pages;
    return S_OK;
}

HRESULT MOXPrintout::IsPageSelected(LONG page)
{
    return m_pageSet.IsEmpty() || (page >= 0 && m_pageSet.Test(static_cast<ULONG>(page)))
               ? S_OK
               : S_FALSE;
}

HRESULT MOXPrintout::SetFlags(ULONG bits, ULONG mask)
{
    m_flags = (m_flags & ~mask) | bits;
    return S_OK;
}
