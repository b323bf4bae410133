/*
 * Joins the single-page print job to the view's DrawGraph, which borrows and restores the view's
 * state around the page.
 */
#include "views/graph_view_printout.h"

#include "views/graph_view_base.h"

namespace Tavrin {
namespace {

constexpr ULONG GraphPrintoutFlags = 2;

}  // namespace

TavrinGraphViewBasePrintout::TavrinGraphViewBasePrintout(IUnknown* host, TavrinGraphViewBase& view,
                                                         const VSK::String& title)
    : MOXSinglePagePrintout(host, title, GraphPrintoutFlags, VSK::Bitset()), m_view(view)
{
}

void TavrinGraphViewBasePrintout::DrawPage(LONG, OWL::TDC& dc, const RECT& rect)
{
    // No preview means a null second DC, and DrawGraph then uses the printer's DC for both.
    const OWL::TDC* preview = PreviewTarget();
    m_view.DrawGraph(dc.GetHDC(), preview != nullptr ? preview->GetHDC() : nullptr, rect);
}

}  // namespace Tavrin
