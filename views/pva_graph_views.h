#pragma once

// The pressure-volume area plots: every analysed loop's PVA against its end-diastolic volume,
// or against its end-systolic pressure (the tangent ESPVR's point while that relation is in
// force), each with the straight-line regression of PVA on it. Neither plots anything while
// only the latest loops are shown.

#include "views/graph_view_base.h"

namespace Tavrin {

// What both plots share: the PVA axis and its unit, the pressure's times the volume's.
class TavrinPVAGraphView : public TavrinGraphViewBase {
public:
    using TavrinGraphViewBase::TavrinGraphViewBase;

    LONG GetYUnitSource() override { return static_cast<LONG>(0x80000000); }
    VSK::String GetYAxisTitle() override;
    VSK::String GetYAxisShortName() override { return GetYAxisTitle(); }
    VSK::String GetYUnitText() override { return PressureVolumeUnitText(); }
    bool HasPlotData() override { return !IsShowingLatestLoopsOnly(); }
};

class TavrinPVAEDVView : public MOX::MOXEventTableOwner<TavrinPVAEDVView, TavrinPVAGraphView> {
public:
    static constexpr LONG PlotKind = 9;
    static constexpr LONG RegressionLine = 7;

    // (parent window, view class, doc view, view context, module, doc view).
    TavrinPVAEDVView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView, IUnknown* viewContext,
                     OWL::TModule* module, IDocView2*);

    const wchar_t* GetClassName() override { return L"TavrinPvaEdvGraphViewClass"; }
    VSK::String GetViewName() override;
    bool GetRegression(double* intercept, double* slope, double* rSquared) override;
    LONG GetXUnitSource() override;
    VSK::String GetXAxisTitle() override;
    VSK::String GetXAxisShortName() override;
    LONG GetPlotKind() override { return PlotKind; }
    LONG GetRegressionLineIndex() override { return RegressionLine; }
    bool GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax) override;
    VSK::String GetReadoutFormat() override;
    VSK::String GetHelpCaption() override;
    VSK::String GetHelpTopic() override;

    static MOX::MOXEventTable& GetEventTable();
};

class TavrinPVAESPView : public MOX::MOXEventTableOwner<TavrinPVAESPView, TavrinPVAGraphView> {
public:
    static constexpr LONG PlotKind = 11;
    static constexpr LONG RegressionLine = 10;

    // (parent window, view class, doc view, view context, module, doc view).
    TavrinPVAESPView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView, IUnknown* viewContext,
                     OWL::TModule* module, IDocView2*);

    const wchar_t* GetClassName() override { return L"TavrinPvaEspGraphViewClass"; }
    VSK::String GetViewName() override;
    // On the tangent ESPVR's end-systolic pressures while that relation is in force, as
    // relations.csv regresses.
    bool GetRegression(double* intercept, double* slope, double* rSquared) override;
    LONG GetXUnitSource() override;
    VSK::String GetXAxisTitle() override;
    VSK::String GetXAxisShortName() override;
    LONG GetPlotKind() override { return PlotKind; }
    LONG GetRegressionLineIndex() override { return RegressionLine; }
    bool GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax) override;
    VSK::String GetReadoutFormat() override;
    VSK::String GetHelpCaption() override;
    VSK::String GetHelpTopic() override;

    static MOX::MOXEventTable& GetEventTable();
};

}  // namespace Tavrin
