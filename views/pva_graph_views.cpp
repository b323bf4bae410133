/*
 * Feeds two plots of PVA, one against end-diastolic volume and one against end-systolic pressure,
 * to the shared graph view base. The two follow the same pattern and differ in the channel behind
 * the x unit, the texts and the loop-data calls. Regressions and bounds are computed by the loop
 * data at the time of the call, so nothing here needs refreshing when the loops change.
 */
#include "views/pva_graph_views.h"

#include "document/loopdata/tavrin_data.h"
#include "host/tavrin_document.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

constexpr ULONG PvaViewFlags = 7;
constexpr UINT EdvViewNameId = 1087;
constexpr UINT EspViewNameId = 1088;

}  // namespace

// Serves as the short name too, since GetYAxisShortName in the shared base class forwards here.
VSK::String TavrinPVAGraphView::GetYAxisTitle() { return ModuleText(244); }

TavrinPVAEDVView::TavrinPVAEDVView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView,
                                   IUnknown* viewContext, OWL::TModule* module, IDocView2*)
    : MOXEventTableOwner(parent, viewClass, docView, viewContext, module, ModuleText(EdvViewNameId), PvaViewFlags)
{
}

MOX::MOXEventTable& TavrinPVAEDVView::GetEventTable()
{
    // A separate static for each of the two classes: entries added to one would not reach the
    // other.
    static MOX::MOXEventTable table{};
    return table;
}

VSK::String TavrinPVAEDVView::GetViewName() { return ModuleText(EdvViewNameId); }

bool TavrinPVAEDVView::GetRegression(double* intercept, double* slope, double* rSquared)
{
    // PVA is the dependent variable. With no loop data the call fails before any output is
    // written.
    TavrinData* data = GetLoopData();
    return data != nullptr && data->RegressPVAOnEDV(intercept, slope, rSquared);
}

LONG TavrinPVAEDVView::GetXUnitSource() { return GetDocument() != nullptr ? GetDocument()->GetVolumeChannel() : NoChannel; }

VSK::String TavrinPVAEDVView::GetXAxisTitle() { return ModuleText(122); }

VSK::String TavrinPVAEDVView::GetXAxisShortName() { return ModuleText(162); }

bool TavrinPVAEDVView::GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax)
{
    TavrinData* data = GetLoopData();
    // The loop data take the PVA range first, and PVA is on the y axis, hence y before x; all four
    // are doubles, so the compiler would not notice a swap.
    return data != nullptr && data->GetPVAEDVBounds(yMin, yMax, xMin, xMax);
}

VSK::String TavrinPVAEDVView::GetReadoutFormat() { return ModuleText(151); }

VSK::String TavrinPVAEDVView::GetHelpCaption() { return ModuleText(274); }

VSK::String TavrinPVAEDVView::GetHelpTopic() { return ModuleText(275); }

TavrinPVAESPView::TavrinPVAESPView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView,
                                   IUnknown* viewContext, OWL::TModule* module, IDocView2*)
    : MOXEventTableOwner(parent, viewClass, docView, viewContext, module, ModuleText(EspViewNameId), PvaViewFlags)
{
}

MOX::MOXEventTable& TavrinPVAESPView::GetEventTable()
{
    static MOX::MOXEventTable table{};
    return table;
}

VSK::String TavrinPVAESPView::GetViewName() { return ModuleText(EspViewNameId); }

bool TavrinPVAESPView::GetRegression(double* intercept, double* slope, double* rSquared)
{
    TavrinData* data = GetLoopData();
    if (data == nullptr) return false;
    // The choice is made anew on each call, so a change of the ESPVR method shows in the next
    // regression without any notification to this view. Both calls fill the same three outputs.
    return data->IsTangentESPVRActive() ? data->RegressPVAOnTangentESP(intercept, slope, rSquared)
                                        : data->RegressPVAOnESP(intercept, slope, rSquared);
}

// The x axis is a pressure here, so its unit comes from the pressure channel, unlike in the volume
// plot above.
LONG TavrinPVAESPView::GetXUnitSource() { return GetDocument() != nullptr ? GetDocument()->GetPressureChannel() : NoChannel; }

VSK::String TavrinPVAESPView::GetXAxisTitle() { return ModuleText(120); }

VSK::String TavrinPVAESPView::GetXAxisShortName() { return ModuleText(163); }

bool TavrinPVAESPView::GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax)
{
    TavrinData* data = GetLoopData();
    // Same order as in the volume plot: the PVA range goes to y, the pressure range to x.
    return data != nullptr && data->GetPVAESPBounds(yMin, yMax, xMin, xMax);
}

VSK::String TavrinPVAESPView::GetReadoutFormat() { return ModuleText(152); }

VSK::String TavrinPVAESPView::GetHelpCaption() { return ModuleText(276); }

VSK::String TavrinPVAESPView::GetHelpTopic() { return ModuleText(277); }

}  // namespace Tavrin
