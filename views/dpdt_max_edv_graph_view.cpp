/*
 * Supplies the graph base class with what is particular to this plot: its texts, unit channels,
 * data bounds and regression. The values come from the document's loop data, and the base class
 * calls these overrides during its redraw pass and when it writes the regression text. Without a
 * document they report failure or a placeholder channel.
 */
#include "views/dpdt_max_edv_graph_view.h"

#include "document/loopdata/tavrin_data.h"
#include "host/tavrin_document.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

constexpr ULONG ViewFlags = 4;

}  // namespace

TavrindPdTMaxEDVGraphView::TavrindPdTMaxEDVGraphView(OWL::TWindow* parent, IDocViewClass* viewClass,
                                                     IDocView2* docView, IUnknown* viewContext,
                                                     OWL::TModule* module, IDocView2*)
    : MOXEventTableOwner(parent, viewClass, docView, viewContext, module, ModuleText(135), ViewFlags)
{
}

MOX::MOXEventTable& TavrindPdTMaxEDVGraphView::GetEventTable()
{
    static MOX::MOXEventTable table{};
    return table;
}

VSK::String TavrindPdTMaxEDVGraphView::GetViewName() { return ModuleText(135); }

bool TavrindPdTMaxEDVGraphView::GetRegression(double* intercept, double* slope, double* rSquared)
{
    // False without a document or when the loop data have no regression; the outputs should be
    // read only on true.
    TavrinData* data = GetLoopData();
    return data != nullptr && data->ComputedPdtMaxEDVRegression(intercept, slope, rSquared);
}

LONG TavrindPdTMaxEDVGraphView::GetXUnitSource()
{
    // Without a document there is no channel to name, so this fixed value is returned in its
    // place.
    return GetDocument() != nullptr ? GetDocument()->GetVolumeChannel() : static_cast<LONG>(0x80000000);
}

VSK::String TavrindPdTMaxEDVGraphView::GetXAxisTitle() { return ModuleText(122); }

VSK::String TavrindPdTMaxEDVGraphView::GetXAxisShortName() { return ModuleText(162); }

LONG TavrindPdTMaxEDVGraphView::GetYUnitSource()
{
    return GetDocument() != nullptr ? GetDocument()->GetPressureChannel() : static_cast<LONG>(0x80000000);
}

VSK::String TavrindPdTMaxEDVGraphView::GetYAxisTitle() { return ModuleText(137); }

VSK::String TavrindPdTMaxEDVGraphView::GetYAxisShortName() { return ModuleText(126); }

VSK::String TavrindPdTMaxEDVGraphView::GetYUnitText()
{
    // Without this test an empty pressure unit would come out as a bare "/s".
    if (GetAnalysedLoopCount() == 0) return {};
    const VSK::String pressure = TavrinGraphViewBase::GetYUnitText();
    return VSK::String((std::wstring(pressure.CStr()) + L"/s").c_str());
}

LONG TavrindPdTMaxEDVGraphView::GetRegressionLineIndex()
{
    // While only the latest loops are shown, -1 stands for no regression line.
    return IsShowingLatestLoopsOnly() ? -1 : RegressionLine;
}

bool TavrindPdTMaxEDVGraphView::GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax)
{
    TavrinData* data = GetLoopData();
    // The loop data give the dP/dt bounds first, then the volume's.
    return data != nullptr && data->GetdPdtMaxEDVBounds(yMin, yMax, xMin, xMax);
}

VSK::String TavrindPdTMaxEDVGraphView::GetReadoutFormat() { return ModuleText(138); }

VSK::String TavrindPdTMaxEDVGraphView::GetHelpCaption() { return ModuleText(272); }

VSK::String TavrindPdTMaxEDVGraphView::GetHelpTopic() { return ModuleText(273); }

}  // namespace Tavrin
