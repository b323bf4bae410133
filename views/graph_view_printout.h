#pragma once

// A graph view on one page: the view redraws its graph into the printer's DC.

#include "host/mox_printout.h"

namespace Tavrin {

class TavrinGraphViewBase;

class TavrinGraphViewBasePrintout final : public MOXSinglePagePrintout {
public:
    // An empty page set and flags 2; the view outlives the print job it starts.
    TavrinGraphViewBasePrintout(IUnknown* host, TavrinGraphViewBase& view,
                                const VSK::String& title);

    void DrawPage(LONG page, OWL::TDC& dc, const RECT& rect) override;

private:
    TavrinGraphViewBase& m_view;
};

}  // namespace Tavrin
