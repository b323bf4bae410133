/*
 * Supplies the base graph view with what is particular to this plot: titles from the string table,
 * the volume channel for the x unit, and a regression and axis bounds computed by the document's
 * loop data. The overrides keep no state between calls; those that need the document or its loop
 * data ask for them afresh and test for null first.
 */
#include "views/prsw_graph_view.h"

#include "document/loopdata/tavrin_data.h"
#include "host/tavrin_document.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

constexpr ULONG PrswViewFlags = 3;
constexpr UINT ViewNameId = 107;

}  // namespace

TavrinPRSWGraphView::TavrinPRSWGraphView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView,
                                         IUnknown* viewContext, OWL::TModule* module, IDocView2*)
    : MOXEventTableOwner(parent, viewClass, docView, viewContext, module, ModuleText(ViewNameId), PrswViewFlags)
{
}

MOX::MOXEventTable& TavrinPRSWGraphView::GetEventTable()
{
    // Built on the first call and shared by all instances; it holds no entries of this view.
    static MOX::MOXEventTable table{};
    return table;
}

VSK::String TavrinPRSWGraphView::GetViewName() { return ModuleText(ViewNameId); }

bool TavrinPRSWGraphView::GetRegression(double* intercept, double* slope, double* rSquared)
{
    // Without loop data the result is false and the three outputs stay unwritten.
    TavrinData* data = GetLoopData();
    return data != nullptr && data->ComputePRSWRegression(intercept, slope, rSquared);
}

LONG TavrinPRSWGraphView::GetXUnitSource()
{
    return GetDocument() != nullptr ? GetDocument()->GetVolumeChannel() : static_cast<LONG>(0x80000000);
}

VSK::String TavrinPRSWGraphView::GetXAxisTitle() { return ModuleText(122); }

VSK::String TavrinPRSWGraphView::GetXAxisShortName() { return ModuleText(162); }

VSK::String TavrinPRSWGraphView::GetYAxisTitle() { return ModuleText(112); }

VSK::String TavrinPRSWGraphView::GetYAxisShortName() { return ModuleText(179); }

// Key 0 is a real line here, so "no line" has to be -1, and a caller can't test the result as a
// boolean.
LONG TavrinPRSWGraphView::GetRegressionLineIndex() { return IsShowingLatestLoopsOnly() ? -1 : RegressionLine; }

bool TavrinPRSWGraphView::GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax)
{
    TavrinData* data = GetLoopData();
    // The loop data give the stroke work first, then the volume.
    return data != nullptr && data->GetPRSWBounds(yMin, yMax, xMin, xMax);
}

VSK::String TavrinPRSWGraphView::GetReadoutFormat() { return ModuleText(133); }

VSK::String TavrinPRSWGraphView::GetHelpCaption() { return ModuleText(270); }

VSK::String TavrinPRSWGraphView::GetHelpTopic() { return ModuleText(271); }

}  // namespace Tavrin
