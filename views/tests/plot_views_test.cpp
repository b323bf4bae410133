// The PRSW, PVA and saline calibration plots over loops made on known lines: their regressions
// and units, what they leave out, and the saline view's parallel volume in the units of the
// volume's calibration, applied, typed and switched.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "analysis/pva_event.h"
#include "calibration/volume_calibrator.h"
#include "controls/error_provider.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/workflow_names.h"
#include "foundation/number_format.h"
#include "foundation/window_text.h"
#include "graph/graph2d_window.h"
#include "host/view_class.h"
#include "platform/owl/button.h"
#include "platform/win32/controls.h"
#include "platform/win32/messages.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/window.h"
#include "views/module_text.h"
#include "views/prsw_graph_view.h"
#include "views/pva_graph_views.h"
#include "views/saline_cal_graph_view.h"
#include "views/tests/view_host.h"

namespace views_tests {
namespace {

using Tavrin::TavrinEvent;
using Tavrin::TavrinSalineCalGraphView;

constexpr LONG RecordEnd = 0x7FFFFFFF;
const double QuietNaN = std::numeric_limits<double>::quiet_NaN();
const std::vector<double> LoopVolumes = {30, 34, 38, 42, 46, 50};

class PlotViews : public GraphView {
protected:
    Tavrin::ModelBaseNoTpl& Model(std::int32_t kind)
    {
        return dynamic_cast<Tavrin::ModelBaseNoTpl&>(*document->GetModel(kind));
    }

    // Loops at the volumes given, each with its stroke work, end-systolic pressure and volume
    // from the functions; their areas (none when not given) on "pva", and the loops again as
    // the volume without the parallel volume gives them, on "pveventwithoutvp".
    template <class Sw, class Pes, class Ves>
    void AnalyseLoops(const std::vector<double>& volumes, Sw sw, Pes pes, Ves ves, const std::vector<double>& areas = {})
    {
        std::vector<TavrinEvent> loops;
        std::vector<Tavrin::PVAEvent> pvas;
        for (const double volume : volumes) {
            TavrinEvent loop = Loop(100 * static_cast<std::int32_t>(loops.size() + 1), volume, 0.0);
            loop.beatStartTick = loop.tick;
            loop.endTick = loop.tick + 100;
            loop.sw = sw(volume);
            loop.pes = pes(volume);
            loop.ves = ves(volume);
            loop.sv = volume - loop.ves;
            Tavrin::PVAEvent area{};
            area.tick = loop.tick;
            area.pva = pvas.size() < areas.size() ? areas[pvas.size()] : QuietNaN;
            area.sw = loop.sw;
            loops.push_back(loop);
            pvas.push_back(area);
        }
        loops.push_back(Loop(100 * static_cast<std::int32_t>(loops.size() + 1), 0.0, 0.0, Tavrin::LoopTerminal));
        host.events.SetLoops(L"tavrin", 0, loops);
        host.events.SetLoops(L"pveventwithoutvp", 0, loops);
        if (!areas.empty()) {
            loopdata_tests::RecordEvents events{sizeof(Tavrin::PVAEvent),
                                                std::vector<std::byte>(pvas.size() * sizeof(Tavrin::PVAEvent))};
            std::memcpy(events.bytes.data(), pvas.data(), events.bytes.size());
            host.events.SetRecords(L"pva", 0, std::move(events));
        }
        Tavrin::TavrinData& data = document->LoopData();
        ASSERT_TRUE(data.OpenRecord(0, 0, host.events.Channel(L"tavrin"), 0));
        data.ReadLoops(RecordEnd);
        data.CloseRecord();
        // As a run ends: the areas read again.
        data.RefreshPVAData();
    }

    void OnlyTheLatestLoops()
    {
        Model(1).SetBoolSetting(35, true);
        Model(1).Commit();
        host.events.sampling = true;
    }

    struct Line {
        double intercept = 0, slope = 0, rSquared = 0;
        bool found = false;
    };
    Line Regression()
    {
        Line line;
        line.found = view->GetRegression(&line.intercept, &line.slope, &line.rSquared);
        return line;
    }
};

// SW = 62.5 (EDV - 10) and PVA = 7 + 3 EDV, with Pes = EDV + 20 so that PVA = 3 Pes - 53: every
// value and sum exact in binary, so the fits give the lines themselves.
double Work(double volume) { return 62.5 * (volume - 10); }
double Pressure(double volume) { return volume + 20; }
double Area(double volume) { return 7 + 3 * volume; }
double Half(double volume) { return 4 + 0.5 * volume; }

std::vector<double> Areas()
{
    std::vector<double> areas;
    for (const double volume : LoopVolumes) areas.push_back(Area(volume));
    return areas;
}

TEST_F(PlotViews, PRSWIsTheLineOfStrokeWorkOnEDVInThePressureTimesVolumeUnit)
{
    AnalyseLoops(LoopVolumes, Work, Pressure, Half);
    MakeViewOf<Tavrin::TavrinPRSWGraphView>();
    const Line line = Regression();
    ASSERT_TRUE(line.found);
    EXPECT_EQ(line.slope, 62.5);
    EXPECT_EQ(line.intercept, -625.0);
    EXPECT_EQ(line.rSquared, 1.0);
    EXPECT_EQ(std::wstring(view->GetYUnitText().CStr()), L"kPa*\u00B5L");
    EXPECT_EQ(view->GetYScale(), 1.0);
    EXPECT_EQ(view->GetGraph().GetYAxisTitle(), L"Stroke Work");
    // Each loop's mark at its pixel, the grey line halfway between two loops.
    Paint();
    const standin::Image image = standin::window_image(GraphWindow());
    Keep(image, "prsw_view.png");
    for (const double volume : LoopVolumes) EXPECT_TRUE(InkNear(image, PixelOf(volume, Work(volume)), 1)) << volume;
    EXPECT_TRUE(InkNear(image, PixelOf(32.0, Work(32.0)), 1, 0x808080));
    VSK::String text;
    ASSERT_TRUE(view->GetRegressionText(text));
    EXPECT_EQ(std::wstring(text.CStr()), L"PRSW = " + std::wstring(Tavrin::FormatDouble(62.5).CStr()) + L" * Ved - " +
                                             Tavrin::FormatDouble(625.0).CStr() + L", r\u00B2 = " +
                                             Tavrin::FormatDouble(1.0).CStr());
}

TEST_F(PlotViews, PRSWWithOneLoopHasNoBoundsAndWithoutLoopsNoUnit)
{
    MakeViewOf<Tavrin::TavrinPRSWGraphView>();
    EXPECT_EQ(std::wstring(view->GetYUnitText().CStr()), L"");
    AnalyseLoops({30}, Work, Pressure, Half);
    double bounds[4] = {};
    EXPECT_FALSE(view->GetDataBounds(&bounds[0], &bounds[1], &bounds[2], &bounds[3]));
    EXPECT_FALSE(Regression().found);
}

TEST_F(PlotViews, PVAIsTheLineOfTheAreasOnEDVAndOnESP)
{
    AnalyseLoops(LoopVolumes, Work, Pressure, Half, Areas());
    const struct {
        bool onPressure;
        double slope, intercept;
    } cases[] = {{false, 3.0, 7.0}, {true, 3.0, -53.0}};
    for (const auto& c : cases) {
        if (c.onPressure)
            MakeViewOf<Tavrin::TavrinPVAESPView>();
        else
            MakeViewOf<Tavrin::TavrinPVAEDVView>();
        const Line line = Regression();
        ASSERT_TRUE(line.found) << c.onPressure;
        EXPECT_EQ(line.slope, c.slope) << c.onPressure;
        EXPECT_EQ(line.intercept, c.intercept) << c.onPressure;
        EXPECT_EQ(line.rSquared, 1.0) << c.onPressure;
        EXPECT_EQ(std::wstring(view->GetYUnitText().CStr()), L"kPa*\u00B5L");
        EXPECT_EQ(view->GetGraph().GetXAxisUnits(), c.onPressure ? L"kPa" : L"\u00B5L");
        double bounds[4] = {};
        ASSERT_TRUE(view->GetDataBounds(&bounds[0], &bounds[1], &bounds[2], &bounds[3]));
        EXPECT_EQ(bounds[2], Area(30));
        EXPECT_EQ(bounds[3], Area(50));
        docView->Close();
        docView = nullptr;
        viewClass = nullptr;
    }
}

TEST_F(PlotViews, PVAWithoutAreasHasNoLineAndOnlineNoPoints)
{
    AnalyseLoops(LoopVolumes, Work, Pressure, Half);
    MakeViewOf<Tavrin::TavrinPVAEDVView>();
    EXPECT_FALSE(Regression().found);
    EXPECT_FALSE(view->CanCopyRegression());
    docView->Close();
    docView = nullptr;
    viewClass = nullptr;
    OnlyTheLatestLoops();
    MakeViewOf<Tavrin::TavrinPVAESPView>();
    EXPECT_FALSE(view->HasPlotData());
    EXPECT_EQ(view->GetSeries().GetSize(), 0);
}

class SalineView : public PlotViews {
protected:
    SalineView()
    {
        Model(1).SetBoolSetting(34, false);
        Model(1).Commit();
    }

    TavrinSalineCalGraphView& Saline() { return dynamic_cast<TavrinSalineCalGraphView&>(*view); }
    HWND Control(int id) { return GetDlgItem(ViewWindow(), id); }
    std::wstring Result() { return VSK::GetWindowTextString(Control(TavrinSalineCalGraphView::ResultLabelId)); }
    double AppliedVp() { return Tavrin::DoubleSetting(document->GetModel(6).get(), 18); }
    bool SalineOn() { return Tavrin::BoolSetting(document->GetModel(6).get(), 19); }
    void Click(int id)
    {
        SendMessageW(Control(id), BM_CLICK, 0, 0);
        standin::pump_messages();
    }
    void Type(const wchar_t* text)
    {
        SetWindowTextW(Control(TavrinSalineCalGraphView::VpEditId), text);
        standin::pump_messages();
    }
    bool ErrorShown()
    {
        auto* label = dynamic_cast<VSKControls::StaticTextErrorProvider*>(
            OWL::TWindow::FromHandle(Control(TavrinSalineCalGraphView::UnitLabelId)));
        return label != nullptr && IsWindowVisible(label->GetErrorProvider().GetHandle()) != FALSE;
    }
    // The volume the calibration makes of the raw value x, in the calibrated unit of multiplier m.
    double Calibrated(double x, double m)
    {
        return document->GetVolumeCalibrator()->Evaluate(document->GetVolumeChannel(), x, m);
    }
    VSK::String AnalysedText(double vp)
    {
        std::wstring text = Tavrin::ModuleText(22902).CStr();
        text.replace(text.find(L"%1"), 2, Tavrin::FormatDouble(vp).CStr());
        text.replace(text.find(L"%2"), 2, L"\u00B5L");
        return VSK::String(text);
    }
};

// Ves = 4 + 0.5 Ved in µL meets Ves = Ved at Vp = 4 / (1 - 0.5) = 8 µL. The recording's µL is a
// whole unit (no prefix, no calibration): the points are in µL, d = m = 1, and the calibration
// keeps 8; the next analysis's volume of 30 µL is 22.
TEST_F(SalineView, FindsVpAppliesItAndTheVolumesDropByIt)
{
    const std::vector<double> volumes = {20, 24, 28, 32};
    AnalyseLoops(volumes, Work, Pressure, Half);
    MakeViewOf<TavrinSalineCalGraphView>(800, 600);
    ASSERT_TRUE(Saline().IsVpAvailable());
    EXPECT_EQ(Saline().GetVp(), 8.0);
    EXPECT_EQ(view->GetXScale(), 1.0);
    EXPECT_EQ(Result(), AnalysedText(8.0).CStr());
    ASSERT_TRUE(IsWindowVisible(Control(TavrinSalineCalGraphView::ApplyButtonId)));
    Click(TavrinSalineCalGraphView::ApplyButtonId);
    EXPECT_EQ(AppliedVp(), 8.0);
    EXPECT_TRUE(SalineOn());
    EXPECT_EQ(Calibrated(30.0, 1.0), 22.0);
    EXPECT_EQ(VSK::GetWindowTextString(Control(TavrinSalineCalGraphView::VpEditId)), Tavrin::FormatDouble(8.0).CStr())
        << "the edit shows what was applied";

    // The identity line, dotted in 0xB6AFAF, through (v, v); the regression line grey.
    Paint();
    const standin::Image image = standin::window_image(GraphWindow());
    Keep(image, "saline_view.png");
    int found = 0;
    for (const double v : {12.0, 16.0, 20.0, 24.0, 28.0})
        if (InkNear(image, PixelOf(v, v), 2, TavrinSalineCalGraphView::IdentityColour)) ++found;
    EXPECT_GE(found, 4) << "a dot within 2 pixels of most points of the line";
    EXPECT_TRUE(InkNear(image, PixelOf(26.0, Half(26.0)), 1, 0x808080));
}

// A raw unit with a prefix (µ L, not calibrated): the points are in µL, d = 1, while the
// calibration keeps litres, m = 10^-6: 8 µL is kept as 8e-6 and taken off as 8 µL again.
TEST_F(SalineView, APrefixedRawUnitKeepsVpInItsBaseUnit)
{
    host.unitsAnswers[1] = {L"L", 6, L"", 1};
    AnalyseLoops({20, 24, 28, 32}, Work, Pressure, Half);
    MakeViewOf<TavrinSalineCalGraphView>(800, 600);
    EXPECT_EQ(Saline().GetVp(), 8.0);
    EXPECT_EQ(view->GetXScale(), 1.0);
    EXPECT_EQ(Result(), AnalysedText(8.0).CStr());
    Click(TavrinSalineCalGraphView::ApplyButtonId);
    EXPECT_NEAR(AppliedVp(), 8e-6, 8e-6 * 1e-15);
    EXPECT_NEAR(Calibrated(30.0, 1e-6), 22.0, 1e-12);
    EXPECT_EQ(VSK::GetWindowTextString(Control(TavrinSalineCalGraphView::VpEditId)), Tavrin::FormatDouble(8.0).CStr());
}

// A cuvette calibration in µL: the points, the volumes before the parallel volume, are in the
// unit the channel shows, µL (m = 10^-6), as the loops' own are; the axes take them as they are.
// The header shows 8 µL and the calibration keeps 8e-6 L, which it takes off the next volume as
// 8 µL: one rounding of the prefix's product and one of its quotient.
TEST_F(SalineView, ACalibrationInMicrolitresShowsThePointsAsTheyAreAndKeepsLitres)
{
    auto& cuvette = Model(5);
    cuvette.SetDoubleSetting(15, 1.0);
    cuvette.SetDoubleSetting(16, 0.0);
    cuvette.SetTextSetting(33, VSK::PrefixedUnit(L"L", 6));
    cuvette.SetBoolSetting(17, true);
    cuvette.Commit();
    host.unitsAnswers[1] = {L"V", 1, L"L", 6};
    AnalyseLoops({20, 24, 28, 32}, Work, Pressure, Half);
    MakeViewOf<TavrinSalineCalGraphView>(800, 600);
    ASSERT_TRUE(Saline().IsVpAvailable());
    EXPECT_EQ(Saline().GetVp(), 8.0);
    EXPECT_EQ(view->GetXScale(), 1.0);
    EXPECT_EQ(view->GetGraph().GetXAxisScaleFactor(), 1.0);
    EXPECT_EQ(Result(), AnalysedText(8.0).CStr());
    Click(TavrinSalineCalGraphView::ApplyButtonId);
    EXPECT_TRUE(SalineOn());
    EXPECT_NEAR(AppliedVp(), 8e-6, 8e-6 * 1e-15);
    EXPECT_NEAR(Calibrated(30e-6, 1e-6), 22.0, 22.0 * 1e-15);
}

// In workflow mode the workflow's panes own the saline step: the controls are hidden and help
// is the workflow's topic of its step 6.
TEST_F(SalineView, WorkflowModeHidesTheControlsAndHelpsWithTheStep)
{
    AnalyseLoops({20, 24, 28, 32}, Work, Pressure, Half);
    MakeViewOf<TavrinSalineCalGraphView>(800, 600);
    EXPECT_EQ(std::wstring(view->GetHelpTopic().CStr()), L"pv_saline_calibration");
    Model(1).SetBoolSetting(34, true);
    Model(1).Commit();
    NotifyChanged();
    for (const int id : {TavrinSalineCalGraphView::ApplyButtonId, TavrinSalineCalGraphView::EnableBoxId,
                         TavrinSalineCalGraphView::AppliedLabelId, TavrinSalineCalGraphView::VpEditId,
                         TavrinSalineCalGraphView::UnitLabelId})
        EXPECT_FALSE(IsWindowVisible(Control(id))) << id;
    EXPECT_EQ(std::wstring(view->GetHelpTopic().CStr()), document->GetWorkflowNames().GetStepImageName(6).CStr());
}

// Ves = Ved - 2: parallel to the identity line, which is still drawn; no Vp, nothing to apply.
TEST_F(SalineView, ParallelLinesGiveNoVp)
{
    AnalyseLoops({20, 24, 28, 32}, Work, Pressure, [](double v) { return v - 2; });
    MakeViewOf<TavrinSalineCalGraphView>(800, 600);
    EXPECT_TRUE(Saline().AreLinesParallel());
    EXPECT_FALSE(Saline().IsVpAvailable());
    EXPECT_EQ(Result(), Tavrin::ModuleText(22900).CStr());
    EXPECT_FALSE(IsWindowVisible(Control(TavrinSalineCalGraphView::ApplyButtonId)));
    Paint();
    const standin::Image image = standin::window_image(GraphWindow());
    int found = 0;
    for (const double v : {20.0, 24.0, 28.0})
        if (InkNear(image, PixelOf(v, v), 2, TavrinSalineCalGraphView::IdentityColour)) ++found;
    EXPECT_GE(found, 2);
}

// A typed Vp is kept in the base unit. While the calibration is on, a text that is no number
// keeps the Vp it applies and the unit shows its error icon; switched off, the text is kept as no
// value, and switching on again starts from 0.
TEST_F(SalineView, ATypedVpThatIsNoNumberIsRefusedWhileTheCalibrationIsOn)
{
    AnalyseLoops({20, 24, 28, 32}, Work, Pressure, Half);
    MakeViewOf<TavrinSalineCalGraphView>(800, 600);
    Click(TavrinSalineCalGraphView::ApplyButtonId);
    ASSERT_EQ(AppliedVp(), 8.0);
    const struct {
        const wchar_t* text;
        bool nan;
        double vp;
        bool error;
    } on[] = {{L"abc", false, 8.0, true}, {L"", false, 8.0, true}, {L"5", false, 5.0, false}};
    for (const auto& c : on) {
        Type(c.text);
        EXPECT_EQ(AppliedVp(), c.vp) << std::string(c.text, c.text + std::wcslen(c.text));
        EXPECT_EQ(ErrorShown(), c.error) << std::string(c.text, c.text + std::wcslen(c.text));
    }
    Click(TavrinSalineCalGraphView::EnableBoxId);
    ASSERT_FALSE(SalineOn());
    Type(L"abc");
    EXPECT_TRUE(std::isnan(AppliedVp()));
    EXPECT_FALSE(ErrorShown());
    Click(TavrinSalineCalGraphView::EnableBoxId);
    EXPECT_TRUE(SalineOn());
    EXPECT_EQ(AppliedVp(), 0.0);
}

}  // namespace
}  // namespace views_tests
