#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/tavrin_event.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model_base_no_tpl.h"
#include "host/tavrin_document.h"
#include "views/regression_lines.h"
#include "views/tests/pv_loops.h"
#include "views/tests/view_host.h"

namespace views_tests {
namespace {

using Tavrin::LoopRegressions;
using Tavrin::TavrinEvent;

struct Beat {
    double ved, ped, ves, pes;
    std::int32_t state = Tavrin::LoopIncluded;

    // End-systole on Pes = 2.5 (Ves - 10), end-diastole on Ped = 0.5 exp(0.05 Ved).
    static Beat On(double ved, double ves) { return {ved, 0.5 * std::exp(0.05 * ved), ves, 2.5 * (ves - 10)}; }
};

// A module document over loops given by hand, and its Loop View's relations.
class LoopViewRelations : public GraphView {
protected:
    LoopViewRelations() : data(document->LoopData()), relations(document.Get()) {}

    // One record of the loops, ticks 100 apart, then its closing event.
    void Record(LONG record, const std::vector<Beat>& beats)
    {
        std::vector<TavrinEvent> loops;
        std::int32_t tick = 0;
        for (const Beat& b : beats) loops.push_back(PVLoop(tick += 100, b.ved, b.ped, b.ves, b.pes, b.state));
        Analyse(record, loops);
    }
    // Seven loops on the relations over two records.
    void SevenLoops()
    {
        Record(0, {Beat::On(40, 20), Beat::On(50, 25), Beat::On(60, 30)});
        Record(1, {Beat::On(70, 35), Beat::On(80, 40), Beat::On(90, 45), Beat::On(100, 50)});
    }
    void Show(bool espvr, std::int32_t espvrMethod, bool edpvr, std::int32_t edpvrMethod)
    {
        auto* view = dynamic_cast<Tavrin::ModelBaseNoTpl*>(document->GetModel(8).get());
        ASSERT_NE(view, nullptr);
        view->SetBoolSetting(21, espvr);
        view->SetEnumSetting(23, espvrMethod);
        view->SetBoolSetting(22, edpvr);
        view->SetEnumSetting(24, edpvrMethod);
        view->Commit();
    }
    std::wstring Text()
    {
        VSK::String text(L"untouched");
        relations.GetRegressionText(text);
        return text.CStr();
    }

    Tavrin::TavrinData& data;
    LoopRegressions relations;
};

// The equation texts as a user reads them: the sign before the absolute intercept, the
// quadratic's signs without spaces after them, each number as FormatDouble writes it.
TEST(LoopViewEquations, TextsOfGivenFits)
{
    LoopRegressions plain(nullptr);
    struct Case {
        VSK::String text;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {plain.FormatESPVRLinearText(2.5, -10, 0.98), L"ESPVR: Pes = 2.5 * Ves - 10, r² = 0.98"},
        {plain.FormatESPVRLinearText(2.5, 0, 1), L"ESPVR: Pes = 2.5 * Ves + 0, r² = 1"},
        {plain.FormatEDPVRLinearText(0.125, 4, 0.5), L"EDPVR: Ped = 0.125 * Ved + 4, r² = 0.5"},
        // The perpendicular fit hands over the signed correlation: its square is shown.
        {plain.FormatESPVRPerpendicularText(1, -3, -0.5), L"ESPVR: Pes = 1 * Ves - 3, r² = 0.25"},
        {LoopRegressions::FormatESPVRQuadraticText({-20, -3, 0.02}, 1), L"ESPVR: Pes = 0.02 * Ves² - 3 * Ves - 20, r² = 1"},
        {LoopRegressions::FormatESPVRQuadraticText({0, 0, -1}, 0.75), L"ESPVR: Pes = -1 * Ves² + 0 * Ves + 0, r² = 0.75"},
        {LoopRegressions::FormatEDPVRExponentialText(0.5, 0.05, 1), L"EDPVR: Ped = 0.5 * exp(0.05 * Ved), r² = 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::wstring(c.text.CStr()), c.expected);
}

// Ees 2.5 and V0 10 give "- 25"; the exponential's A and B come back as they were made. Both
// lines joined by CR LF, no break after the last.
TEST_F(LoopViewRelations, CopiedEquationsOfLoopsOnTheRelations)
{
    SevenLoops();
    Show(true, LoopRegressions::Linear, true, LoopRegressions::Exponential);
    EXPECT_TRUE(relations.CanCopyRegression());
    EXPECT_EQ(Text(), L"ESPVR: Pes = 2.5 * Ves - 25, r² = 1\r\nEDPVR: Ped = 0.5 * exp(0.05 * Ved), r² = 1");

    Show(false, LoopRegressions::Linear, true, LoopRegressions::Exponential);
    EXPECT_EQ(Text(), L"EDPVR: Ped = 0.5 * exp(0.05 * Ved), r² = 1");
    Show(true, LoopRegressions::Tangent, false, LoopRegressions::Exponential);
    EXPECT_FALSE(relations.CanCopyRegression()) << "no samples behind the loops: no tangent fit";
    EXPECT_EQ(Text(), L"untouched");
    Show(false, LoopRegressions::Linear, false, LoopRegressions::Exponential);
    EXPECT_FALSE(relations.CanCopyRegression());
}

// Pes = -0.02 Ves² + 3 Ves - 20 through 20 .. 80: the curve ends at the largest end-systolic
// volume of the loops included (the excluded one lies further out).
TEST_F(LoopViewRelations, QuadraticCurveEndsAtTheLargestIncludedVolume)
{
    std::vector<Beat> beats;
    for (double v = 20; v <= 80; v += 10) beats.push_back({v + 30, 1, v, -0.02 * v * v + 3 * v - 20});
    beats.push_back({200, 1, 120, 0, Tavrin::LoopExcluded});
    Record(0, beats);
    Show(true, LoopRegressions::Quadratic, false, 0);
    EXPECT_EQ(Text(), L"ESPVR: Pes = -0.02 * Ves² + 3 * Ves - 20, r² = 1");
    std::vector<MGraph1::FunctionCurve> curves;
    ASSERT_TRUE(relations.GetRegressionCurve(LoopRegressions::ESPVRKey, curves));
    ASSERT_EQ(curves.size(), 1u);
    const MGraph1::FunctionCurve& curve = curves[0];
    EXPECT_EQ(curve.Colour, 0x6464C8u);
    EXPECT_EQ(curve.Flags, MGraph1::FunctionCurve::UpperLimit);
    EXPECT_EQ(curve.UpperX, 80.0);
    ASSERT_EQ(curve.Coefficients.size(), 3u);
    // Exact points: the fit's own convergence, far below the digits shown.
    EXPECT_NEAR(curve.Coefficients[0], -20, 1e-6);
    EXPECT_NEAR(curve.Coefficients[1], 3, 1e-7);
    EXPECT_NEAR(curve.Coefficients[2], -0.02, 1e-9);
    ASSERT_NE(curve.Label, nullptr);
    EXPECT_EQ(curve.Label->Text, L"ESPVR: Pes = -0.02 * Ves² + 3 * Ves - 20, r² = 1");
}

// The ESPVR line spans the visible x range exactly; the EDPVR's exponential curve has no limit.
TEST_F(LoopViewRelations, LineAcrossTheVisibleRangeAndCurveWithoutLimit)
{
    SevenLoops();
    Show(true, LoopRegressions::Linear, true, LoopRegressions::Exponential);
    std::vector<MGraph1::GlyphRecord> marks;
    ASSERT_TRUE(relations.GetRegressionLine(0, 100, LoopRegressions::ESPVRKey, false, marks));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Kind, MGraph1::GlyphRecord::Segment);
    EXPECT_EQ(marks[0].Colour, 0x6464C8u);
    EXPECT_EQ(marks[0].X, 0.0);
    EXPECT_EQ(marks[0].Y, -25.0);
    EXPECT_EQ(marks[0].X2, 100.0);
    EXPECT_EQ(marks[0].Y2, 225.0);
    EXPECT_TRUE(marks[0].ShowSample);
    EXPECT_EQ(marks[0].Label, L"ESPVR: Pes = 2.5 * Ves - 25, r² = 1");
    ASSERT_TRUE(relations.GetRegressionLine(-10, 30, LoopRegressions::ESPVRKey, false, marks));
    EXPECT_EQ(marks[0].Y, -50.0);
    EXPECT_EQ(marks[0].Y2, 50.0);
    ASSERT_TRUE(relations.GetRegressionLine(0, 100, LoopRegressions::ESPVRKey, true, marks));
    EXPECT_TRUE(marks.empty()) << "no line while only the latest loops are shown";

    std::vector<MGraph1::FunctionCurve> curves;
    ASSERT_TRUE(relations.GetRegressionCurve(LoopRegressions::EDPVRKey, curves));
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].Colour, 0xAA8908u);
    EXPECT_EQ(curves[0].Flags, 0u);
    EXPECT_NEAR(curves[0].A, 0.5, 1e-9);
    EXPECT_NEAR(curves[0].B, 0.05, 1e-11);
}

// Points (1, 1), (2, 3), (3, 2): the perpendicular line y = x, r = 0.5.
TEST_F(LoopViewRelations, PerpendicularLineShowsTheSquareOfItsCorrelation)
{
    Record(0, {{10, 1, 1, 1}, {20, 2, 2, 3}, {30, 3, 3, 2}});
    Show(true, LoopRegressions::Perpendicular, false, 0);
    EXPECT_EQ(Text(), L"ESPVR: Pes = 1 * Ves + 0, r² = 0.25");
    std::vector<MGraph1::GlyphRecord> marks;
    ASSERT_TRUE(relations.GetRegressionLine(0, 4, LoopRegressions::ESPVRKey, false, marks));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Y2, 4.0);
}

// A relation whose fit fails gives no line, curve or text; the other is unaffected.
TEST_F(LoopViewRelations, AFailedFitLeavesTheOtherRelation)
{
    // Equal end-systolic volumes: no ESPVR line.
    Record(0, {{40, 2, 20, 10}, {60, 4, 20, 30}});
    Show(true, LoopRegressions::Linear, true, LoopRegressions::EDPVRLinear);
    EXPECT_EQ(Text(), L"EDPVR: Ped = 0.1 * Ved - 2, r² = 1");
    std::vector<MGraph1::GlyphRecord> marks;
    ASSERT_TRUE(relations.GetRegressionLine(0, 100, LoopRegressions::ESPVRKey, false, marks));
    EXPECT_TRUE(marks.empty());
    ASSERT_TRUE(relations.GetRegressionLine(0, 100, LoopRegressions::EDPVRKey, false, marks));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Colour, 0xAA8908u);
    EXPECT_EQ(marks[0].Y, -2.0);
    EXPECT_EQ(marks[0].Y2, 8.0);
    std::vector<MGraph1::FunctionCurve> curves;
    Show(true, LoopRegressions::Quadratic, true, LoopRegressions::EDPVRLinear);
    EXPECT_FALSE(relations.GetRegressionCurve(LoopRegressions::ESPVRKey, curves)) << "two points";
    EXPECT_TRUE(curves.empty());
}

}  // namespace
}  // namespace views_tests
