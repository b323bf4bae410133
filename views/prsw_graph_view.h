#pragma once

// The preload-recruitable stroke work plot: every analysed loop's stroke work against its
// end-diastolic volume, with the straight-line regression of the one on the other.

#include "views/graph_view_base.h"

namespace Tavrin {

class TavrinPRSWGraphView : public MOX::MOXEventTableOwner<TavrinPRSWGraphView, TavrinGraphViewBase> {
public:
    static constexpr LONG PlotKind = 1;
    static constexpr LONG RegressionLine = 0;

    // (parent window, view class, doc view, view context, module, doc view).
    TavrinPRSWGraphView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView, IUnknown* viewContext,
                        OWL::TModule* module, IDocView2*);

    const wchar_t* GetClassName() override { return L"TavrinPRSWGraphViewClass"; }
    VSK::String GetViewName() override;
    bool GetRegression(double* intercept, double* slope, double* rSquared) override;
    LONG GetXUnitSource() override;
    VSK::String GetXAxisTitle() override;
    VSK::String GetXAxisShortName() override;
    // No channel: the unit is the pressure's times the volume's.
    LONG GetYUnitSource() override { return static_cast<LONG>(0x80000000); }
    VSK::String GetYAxisTitle() override;
    VSK::String GetYAxisShortName() override;
    VSK::String GetYUnitText() override { return PressureVolumeUnitText(); }
    LONG GetPlotKind() override { return PlotKind; }
    LONG GetRegressionLineIndex() override;
    bool GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax) override;
    VSK::String GetReadoutFormat() override;
    VSK::String GetHelpCaption() override;
    VSK::String GetHelpTopic() override;

    static MOX::MOXEventTable& GetEventTable();
};

}  // namespace Tavrin
