#pragma once

// The saline calibration: after a saline bolus, every analysed loop's end-systolic volume against
// its end-diastolic volume. Their straight line meets the identity line Ves = Ved at the
// parallel volume Vp, which a header band reports and an Apply button stores as the calibration's
// Vp; a band of controls below the graph switches the calibration on and takes a typed Vp.
//
// The points are the volumes without the parallel volume, in the unit the channel shows as the
// loops' own volumes are; the calibration keeps Vp in its base unit, the shown unit times the
// shown prefix's multiplier (m).

#include <memory>

#include "views/graph_view_base.h"

namespace OWL {
class TButton;
class TCheckBox;
class TEdit;
class TStatic;
}  // namespace OWL
namespace VSKControls {
class StaticTextErrorProvider;
}  // namespace VSKControls

namespace Tavrin {

struct ModelChangedData;

class TavrinSalineCalGraphView
    : public MOX::MOXEventTableOwner<TavrinSalineCalGraphView, TavrinGraphViewBase> {
public:
    static constexpr LONG PlotKind = 6;
    static constexpr LONG RegressionLine = 4;
    static constexpr LONG IdentityLine = 5;
    static constexpr COLORREF IdentityColour = 0xB6AFAF;
    static constexpr int ApplyButtonId = 3001;
    static constexpr int ResultLabelId = 3002;
    static constexpr int EnableBoxId = 3003;
    static constexpr int AppliedLabelId = 3004;
    static constexpr int VpEditId = 3005;
    static constexpr int UnitLabelId = 3006;
    static constexpr int HeaderBandId = 3007;
    static constexpr int ControlBandId = 3008;
    static constexpr int SeparatorId = 3009;

    // (parent window, view class, doc view, view context, module, doc view).
    TavrinSalineCalGraphView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView,
                             IUnknown* viewContext, OWL::TModule* module, IDocView2*);
    ~TavrinSalineCalGraphView() override;

    const wchar_t* GetClassName() override { return L"TavrinSalineCalViewClass"; }
    VSK::String GetViewName() override;
    // Ves on Ved over the included loops, in the points' units.
    bool GetRegression(double* intercept, double* slope, double* rSquared) override;
    LONG GetXUnitSource() override;
    VSK::String GetXAxisTitle() override;
    VSK::String GetXAxisShortName() override;
    LONG GetYUnitSource() override { return GetXUnitSource(); }
    VSK::String GetYAxisTitle() override;
    VSK::String GetYAxisShortName() override;
    LONG GetPlotKind() override { return PlotKind; }
    LONG GetRegressionLineIndex() override;
    // The saline points' bounds, widened to hold (Vp, Vp).
    bool GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax) override;
    VSK::String GetReadoutFormat() override;
    VSK::String GetHelpCaption() override;
    // In workflow mode the current workflow's topic of its saline step.
    VSK::String GetHelpTopic() override;
    bool HasHeader() override { return false; }
    bool UseWhiteBackground() override { return false; }
    bool HelpButtonInGraph() override { return false; }
    GraphInsets GetGraphInsets() override;
    // The base's series and, with a Vp or parallel lines, the dotted identity line.
    void RebuildSeries(MGraph1::Graph2DDrawer& drawer) override;
    // Vp found again from the regression, and the header and controls brought in line.
    void BeforeRedraw(const VSK::Bitset& flags) override;

    bool IsVpAvailable() const { return m_vpAvailable; }
    bool AreLinesParallel() const { return m_linesParallel; }
    // Vp in the points' units.
    double GetVp() const { return m_vp; }

    void CmApply();
    void CmEnable();
    void OnVpTyped();
    // Control states after the host's sampling messages and after the model changed.
    void UpdateControlStates();

    static MOX::MOXEventTable& GetEventTable();

protected:
    void SetupWindow() override;
    void EvSize(UINT sizeType, const SIZE& size) override;
    HBRUSH EvCtlColorBtn(HDC dc, HWND control);
    HBRUSH EvCtlColorStatic(HDC dc, HWND control);
    bool GetRegressionLine(double xMin, double xMax, LONG key, std::vector<MGraph1::GlyphRecord>& marks) override;

private:
    // The multiplier of the prefix of the unit the volume channel shows, which the points are in.
    double ShownMultiplier() const;
    void OnModelChanged(const ModelChangedData& change);
    // The edit's text from the model's Vp, not heard as typing.
    void ShowAppliedVp();
    void LayOutControls(int width, int height);
    bool IsWorkflowMode() const;

    std::unique_ptr<OWL::TStatic> m_headerBand;
    std::unique_ptr<OWL::TStatic> m_controlBand;
    std::unique_ptr<OWL::TStatic> m_separator;
    std::unique_ptr<OWL::TButton> m_applyButton;
    std::unique_ptr<OWL::TStatic> m_resultLabel;
    std::unique_ptr<OWL::TCheckBox> m_enableBox;
    std::unique_ptr<OWL::TStatic> m_appliedLabel;
    std::unique_ptr<OWL::TEdit> m_vpEdit;
    std::unique_ptr<VSKControls::StaticTextErrorProvider> m_unitLabel;
    bool m_redrawGuard = false;
    bool m_editGuard = false;
    bool m_vpAvailable = false;
    bool m_linesParallel = false;
    double m_vp = 0.0;
    // Vp over the divisor times the scale is Vp in the calibration's base unit.
    double m_vpScale;
    double m_vpDivisor = 1.0;
    bool m_setUp = false;

    DECLARE_RESPONSE_TABLE(TavrinSalineCalGraphView);
};

}  // namespace Tavrin
