#pragma once

// The dP/dt max vs EDV plot: every analysed loop's maximum rate of pressure rise against its
// end-diastolic volume, with the straight-line regression of the one on the other.

#include "views/graph_view_base.h"

namespace Tavrin {

class TavrindPdTMaxEDVGraphView
    : public MOX::MOXEventTableOwner<TavrindPdTMaxEDVGraphView, TavrinGraphViewBase> {
public:
    static constexpr LONG PlotKind = 3;
    static constexpr LONG RegressionLine = 2;

    // (parent window, view class, doc view, view context, module, doc view).
    TavrindPdTMaxEDVGraphView(OWL::TWindow* parent, IDocViewClass* viewClass,
                              IDocView2* docView, IUnknown* viewContext, OWL::TModule* module,
                              IDocView2*);

    const wchar_t* GetClassName() override { return L"TavrindPdTMaxEDVGraphViewClass"; }
    VSK::String GetViewName() override;
    bool GetRegression(double* intercept, double* slope, double* rSquared) override;
    LONG GetXUnitSource() override;
    VSK::String GetXAxisTitle() override;
    VSK::String GetXAxisShortName() override;
    LONG GetYUnitSource() override;
    VSK::String GetYAxisTitle() override;
    VSK::String GetYAxisShortName() override;
    // The pressure unit per second: "kPa/s"; empty without loops.
    VSK::String GetYUnitText() override;
    LONG GetPlotKind() override { return PlotKind; }
    LONG GetRegressionLineIndex() override;
    bool GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax) override;
    VSK::String GetReadoutFormat() override;
    VSK::String GetHelpCaption() override;
    VSK::String GetHelpTopic() override;

    static MOX::MOXEventTable& GetEventTable();
};

}  // namespace Tavrin
