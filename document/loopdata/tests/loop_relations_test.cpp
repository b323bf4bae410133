#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "analysis/pva_event.h"
#include "document/calculation_expressions.h"
#include "document/loopdata/tavrin_data.h"
#include "document/loopdata/tests/event_host.h"
#include "document/models/model.h"
#include "document/models/setting_values.h"
#include "host/tavrin_document.h"

namespace loopdata_tests {
namespace {

using Tavrin::LoopExcluded;
using Tavrin::LoopIncluded;
using Tavrin::LoopTerminal;
using Tavrin::TavrinEvent;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Beat {
    double ved, ped, ves, pes, sw, dpdtMax;
    std::int32_t state = LoopIncluded;
};

// End-diastole on P = 0.5 V + 4, end-systole on P = 5 (V - 10), stroke work on
// SW = 80 (EDV - 12), dP/dt max on 100 EDV - 500: small integers throughout, so every sum is
// exact. The two lines meet at V = 12, P = 10.
Beat OnTheLines(double ved, double ves)
{
    return {ved, 0.5 * ved + 4, ves, 5 * (ves - 10), 80 * (ved - 12), 100 * ved - 500};
}

class LoopRelations : public testing::Test {
protected:
    LoopRelations()
        : document(new Tavrin::TavrinDocument(nullptr, nullptr, static_cast<IDocumentData*>(&host))),
          data(document->LoopData())
    {
        document->OnHostViewsBound();
    }

    // One record of loops at ticks 100, 200, ..., then its terminal event; the areas, when
    // given, on the channel "pva".
    void Record(LONG record, const std::vector<Beat>& beats, const std::vector<double>& areas = {})
    {
        std::vector<TavrinEvent> loops;
        std::vector<Tavrin::PVAEvent> pvas;
        for (const Beat& b : beats) {
            TavrinEvent loop = Loop(100 * static_cast<std::int32_t>(loops.size() + 1), b.state, b.sw);
            loop.beatStartTick = loop.tick;
            loop.endTick = loop.tick + 100;
            loop.ved = b.ved;
            loop.ped = b.ped;
            loop.ves = b.ves;
            loop.pes = b.pes;
            loop.dpdtMax = b.dpdtMax;
            loop.sv = b.ved - b.ves;
            loops.push_back(loop);
            Tavrin::PVAEvent area{};
            area.tick = loop.tick;
            area.pva = pvas.size() < areas.size() ? areas[pvas.size()] : NaN;
            area.sw = b.sw;
            pvas.push_back(area);
        }
        loops.push_back(Loop(100 * static_cast<std::int32_t>(loops.size() + 1), LoopTerminal, 0));
        host.SetLoops(L"tavrin", record, loops);
        RecordEvents areaEvents{sizeof(Tavrin::PVAEvent), std::vector<std::byte>(pvas.size() * sizeof(Tavrin::PVAEvent))};
        std::memcpy(areaEvents.bytes.data(), pvas.data(), areaEvents.bytes.size());
        host.SetRecords(L"pva", record, std::move(areaEvents));
        host.SetLoops(L"pveventwithoutvp", record, loops);
        ASSERT_TRUE(data.OpenRecord(record, 0, host.Channel(L"tavrin"), 0));
        data.ReadLoops(RecordEnd);
        data.CloseRecord();
    }

    void SetLoopView(std::int32_t espvr, std::int32_t edpvr)
    {
        Tavrin::Model& view = *document->GetModel(8);
        std::int32_t* value = nullptr;
        view.GetEnumSetting(23, &value);
        *value = espvr;
        view.GetEnumSetting(24, &value);
        *value = edpvr;
    }

    EventHost host;
    ComPtr<Tavrin::TavrinDocument> document;
    Tavrin::TavrinData& data;
};

// Four included loops on the lines over two records, one excluded loop off them: the lines
// exactly, and where they meet.
TEST_F(LoopRelations, StraightRelationsOfLoopsOnTheirLines)
{
    Beat off = OnTheLines(50, 20);
    off.pes = 500;
    off.ped = 500;
    off.sw = -7;
    off.state = LoopExcluded;
    Record(0, {OnTheLines(40, 20), OnTheLines(44, 22), off});
    Record(1, {OnTheLines(48, 24), OnTheLines(52, 26)});

    double intercept = 0, slope = 0, r2 = 0;
    ASSERT_TRUE(data.FitESPVRLinear(&intercept, &slope, &r2));
    EXPECT_EQ(slope, 5.0);
    EXPECT_EQ(intercept, -50.0);
    EXPECT_EQ(r2, 1.0);
    ASSERT_TRUE(data.FitEDPVRLinear(&intercept, &slope, &r2));
    EXPECT_EQ(slope, 0.5);
    EXPECT_EQ(intercept, 4.0);
    double r = 0;
    ASSERT_TRUE(data.FitESPVRMethod2(&intercept, &slope, &r));
    EXPECT_EQ(slope, 5.0);
    EXPECT_EQ(r, 1.0);
    ASSERT_TRUE(data.ComputePRSWRegression(&intercept, &slope, &r2));
    EXPECT_EQ(slope, 80.0);
    EXPECT_EQ(-intercept / slope, 12.0);
    ASSERT_TRUE(data.ComputedPdtMaxEDVRegression(&intercept, &slope, &r2));
    EXPECT_EQ(slope, 100.0);
    ASSERT_TRUE(data.ComputeSalineRegression(&intercept, &slope, &r2));
    EXPECT_EQ(slope, 0.5);

    SetLoopView(0, 0);
    double pressure = 0, volume = 0;
    ASSERT_TRUE(data.GetESPVREDPVRIntersection(&pressure, &volume));
    EXPECT_EQ(volume, 12.0);
    EXPECT_EQ(pressure, 10.0);

    // The same through the host's reading, with V0 and Vw.
    ::LoopRelation espvr{};
    ASSERT_EQ(data.GetRelation(static_cast<LONG>(::LoopRelationKind::EspvrLinear), &espvr), S_OK);
    EXPECT_EQ(espvr.points, 4);
    ASSERT_EQ(espvr.termCount, 3);
    EXPECT_EQ(espvr.terms[2].term, ::LoopRelationTerm::VolumeIntercept);
    EXPECT_EQ(espvr.terms[2].value, 10.0);
    EXPECT_EQ(espvr.xLow, 20.0);
    EXPECT_EQ(espvr.xHigh, 26.0);
    EXPECT_EQ(espvr.xMean, 23.0);
    // Points on the line: nothing left for the standard errors.
    EXPECT_EQ(espvr.terms[0].standardError, 0.0);
    ::LoopRelation prsw{};
    ASSERT_EQ(data.GetRelation(static_cast<LONG>(::LoopRelationKind::Prsw), &prsw), S_OK);
    EXPECT_EQ(prsw.terms[2].value, 12.0);
    EXPECT_EQ(data.GetRelation(99, &prsw), E_INVALIDARG);
}

// A steady heart: every loop the same. No relation of any kind can be told from them, nor where
// two relations meet; the area's text is the inert placeholder.
TEST_F(LoopRelations, IdenticalLoopsGiveNoRelation)
{
    Record(0, std::vector<Beat>(6, OnTheLines(33.97, 14.0025)), std::vector<double>(6, 900.0));
    for (const auto& [espvr, edpvr] : {std::pair{0, 0}, {1, 1}, {2, 0}, {0, 1}}) {
        SCOPED_TRACE(espvr * 10 + edpvr);
        SetLoopView(espvr, edpvr);
        data.RefreshPVAData();
        for (LONG relation = 0; relation < LoopRelationKinds; ++relation) {
            ::LoopRelation fit{};
            EXPECT_EQ(data.GetRelation(relation, &fit), S_FALSE) << relation;
        }
    }
}

// End-systole on P = -0.05 V² + 8 V - 78.8, end-diastole on 10 e^(0.05 (V - 12)): both pass
// through V = 12, P = 10. The minimiser stops once the parameters change by less than 1e-8 of
// themselves; with a margin of 100 each curve is within 1e-6 of its terms' sizes (about 2e-4
// mmHg near V = 12), and they cross with slopes 6.8 and 0.5: the crossing within 2e-4 / 6.3 uL.
TEST_F(LoopRelations, CurvedRelationsAndWhereTheyMeet)
{
    std::vector<Beat> beats;
    for (double v : {40.0, 44.0, 48.0, 52.0, 56.0}) {
        const double ves = v - 20;
        beats.push_back({v, 10 * std::exp(0.05 * (v - 12)), ves, -0.05 * ves * ves + 8 * ves - 78.8, 1, 1});
    }
    Record(0, beats);
    std::vector<double> c;
    double r2 = 0;
    ASSERT_TRUE(data.FitESPVRQuadratic(&c, &r2, true));
    EXPECT_NEAR(c[0], -78.8, 78.8e-6);
    EXPECT_NEAR(c[1], 8.0, 8e-6);
    EXPECT_NEAR(c[2], -0.05, 0.05e-6);
    double amplitude = 0, exponent = 0;
    ASSERT_TRUE(data.FitEDPVRExponential(&amplitude, &exponent, &r2, true));
    EXPECT_NEAR(exponent, 0.05, 0.05e-6);
    EXPECT_NEAR(amplitude, 10 * std::exp(-0.6), 10 * std::exp(-0.6) * 1e-6);

    SetLoopView(1, 1);
    double pressure = 0, volume = 0;
    ASSERT_TRUE(data.GetESPVREDPVRIntersection(&pressure, &volume));
    EXPECT_NEAR(volume, 12.0, 2e-4 / 6.3);
    EXPECT_NEAR(pressure, 10.0, 2e-4 + 6.8 * 2e-4 / 6.3);
}

// The area calculation's text carries the fitted relations and where they meet, or the inert
// placeholder when they cannot be fitted.
TEST_F(LoopRelations, TheAreaTextFromTheFits)
{
    Record(0, {OnTheLines(40, 20), OnTheLines(44, 22), OnTheLines(48, 24), OnTheLines(52, 26)});
    Tavrin::Model& setup = *document->FindSetupModel();
    std::int32_t* channel = nullptr;
    setup.GetIntSetting(1, &channel);
    *channel = 0;
    setup.GetIntSetting(2, &channel);
    *channel = 1;
    const std::wstring placeholder = L"PVACalc(tavrin, -1 , 0, 0, 0, 0, 0, 0, 0)";
    struct Case {
        std::int32_t espvr, edpvr;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, 0, L"PVACalc(tavrin, ch1, ch2, 0, 0, 10, 12, -50, 5, 0, 4, 0.5)"},
        {2, 0, L"PVACalc(tavrin, ch1, ch2, 2, 0, 10, 12, -50, 5, 0, 4, 0.5)"},
        // No ESPVR of that kind: nothing for the relations to meet.
        {4, 0, placeholder.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.espvr);
        SetLoopView(c.espvr, c.edpvr);
        data.RefreshPVAData();
        EXPECT_EQ(std::wstring(Tavrin::BuildPvaCalcExpression(*document.Get()).CStr()), c.text);
    }
    // Two included loops are too few with an exponential EDPVR.
    data.ClearLoops();
    Record(1, {OnTheLines(40, 20), OnTheLines(44, 22)});
    SetLoopView(0, 1);
    data.RefreshPVAData();
    EXPECT_EQ(std::wstring(Tavrin::BuildPvaCalcExpression(*document.Get()).CStr()), placeholder);
}

TEST_F(LoopRelations, WhatNoRelationIsFittedThrough)
{
    // Equal end-systolic volumes: no ESPVR; parallel lines: no intersection.
    Record(0, {{40, 24, 20, 50, 1, 1}, {44, 26, 20, 60, 1, 1}});
    double intercept = 99, slope = 99, r2 = 99;
    EXPECT_FALSE(data.FitESPVRLinear(&intercept, &slope, &r2));
    EXPECT_EQ(intercept, 99);
    EXPECT_FALSE(data.GetESPVREDPVRIntersection(&intercept, &slope));
    // One loop: nothing at all.
    data.ClearLoops();
    Record(1, {OnTheLines(40, 20)});
    EXPECT_FALSE(data.FitEDPVRLinear(&intercept, &slope, &r2));
    EXPECT_FALSE(data.ComputePRSWRegression(&intercept, &slope, &r2));
    EXPECT_FALSE(data.FitEDPVRExponential(&intercept, &slope, &r2, true));
    EXPECT_FALSE(data.CanFitPVA());
}

// A loop whose values are not finite in single precision is left out of the regressions; the
// others still give their line.
TEST_F(LoopRelations, LoopsWithValuesThatAreNotFiniteAreLeftOut)
{
    Beat nan = OnTheLines(48, 24);
    nan.ved = NaN;
    Beat huge = OnTheLines(52, 26);
    huge.sw = 1e39;
    Record(0, {OnTheLines(40, 20), OnTheLines(44, 22), nan, huge});
    double intercept = 0, slope = 0, r2 = 0;
    ASSERT_TRUE(data.ComputePRSWRegression(&intercept, &slope, &r2));
    EXPECT_EQ(slope, 80.0);
    // Equal end-diastolic volumes leave no line, and the outputs as they were.
    data.ClearLoops();
    Record(1, {OnTheLines(40, 20), OnTheLines(40, 22)});
    slope = 7;
    EXPECT_FALSE(data.ComputePRSWRegression(&intercept, &slope, &r2));
    EXPECT_EQ(slope, 7);
}

TEST_F(LoopRelations, AreasOnEndDiastolicVolumeAndTheirCount)
{
    // PVA = 3 EDV + 7.
    Record(0, {OnTheLines(40, 20), OnTheLines(44, 22), OnTheLines(48, 24)}, {127, 139, 151});
    double intercept = 0, slope = 0, r2 = 0;
    ASSERT_TRUE(data.RegressPVAOnEDV(&intercept, &slope, &r2));
    EXPECT_EQ(slope, 3.0);
    EXPECT_EQ(intercept, 7.0);
    SetLoopView(0, 1);
    EXPECT_TRUE(data.CanFitPVA());
    data.ClearLoops();
    Record(1, {OnTheLines(40, 20), OnTheLines(44, 22)}, {127, 139});
    EXPECT_FALSE(data.CanFitPVA());
    SetLoopView(0, 0);
    EXPECT_TRUE(data.CanFitPVA());
}

TEST_F(LoopRelations, SeriesOfTheIncludedLoopsOfTheWindow)
{
    Beat excluded = OnTheLines(48, 24);
    excluded.state = LoopExcluded;
    Record(0, {OnTheLines(40, 20), OnTheLines(44, 22), excluded, OnTheLines(52, 26)}, {1, 2, 3, 4});
    LONG points = 0, flag = 9, style = 0;
    const float *x = nullptr, *y = nullptr;
    data.GetPlotSeries(1, 0, 100, &points, &x, &y, &flag, &style);
    ASSERT_EQ(points, 3);
    EXPECT_EQ(x[2], 52.0f);
    EXPECT_EQ(y[2], 80.0f * 40);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(style, 225);
    data.GetPlotSeries(9, 1, 2, &points, &x, &y, &flag, &style);
    ASSERT_EQ(points, 1);
    EXPECT_EQ(x[0], 44.0f);
    EXPECT_EQ(y[0], 2.0f);
    // ESP against the area.
    data.GetPlotSeries(11, 0, 4, &points, &x, &y, &flag, &style);
    ASSERT_EQ(points, 3);
    EXPECT_EQ(x[1], 60.0f);
    data.GetPlotSeries(42, 0, 4, &points, &x, &y, &flag, &style);
    EXPECT_EQ(points, 0);
}

// While the host samples, only the latest 30 loops are shown.
TEST_F(LoopRelations, OnlineOnlyTheLatestThirtyLoops)
{
    std::vector<Beat> beats;
    for (int i = 0; i < 100; ++i) beats.push_back(OnTheLines(40 + i, 20));
    Record(0, beats);
    bool* online = nullptr;
    document->FindSetupModel()->GetBoolSetting(35, &online);
    ASSERT_NE(online, nullptr);
    *online = true;
    host.sampling = true;
    LONG points = 0, flag = 0, style = 0;
    const float *x = nullptr, *y = nullptr;
    data.GetPlotSeries(1, 0, 100, &points, &x, &y, &flag, &style);
    ASSERT_EQ(points, 30);
    EXPECT_EQ(x[0], 40.0f + 70);
    EXPECT_EQ(x[29], 40.0f + 99);
    host.sampling = false;
    data.GetPlotSeries(1, 0, 100, &points, &x, &y, &flag, &style);
    EXPECT_EQ(points, 100);
}

// The cuvette's wells are the columns of its grid of measurements: a point per measured cell
// of a well that has a volume.
TEST_F(LoopRelations, CuvettePointsAndBoundsWellByWell)
{
    Tavrin::Model& cuvette = *document->GetModel(5);
    std::vector<double>* wells = nullptr;
    Tavrin::DoubleGrid* grid = nullptr;
    cuvette.GetDoubleVectorSetting(37, &wells);
    cuvette.GetRecord20Setting(38, &grid);
    ASSERT_NE(wells, nullptr);
    ASSERT_NE(grid, nullptr);
    *wells = {NaN, 10.0, 20.0};
    *grid = Tavrin::DoubleGrid{};
    grid->SetAt(0, 0, 99);   // well 0 has no volume
    grid->SetAt(0, 1, 1.5);  // two measurements of well 1
    grid->SetAt(1, 1, 1.7);
    grid->SetAt(1, 2, 3.0);  // one of well 2, the cell above it blank
    LONG points = 0, flag = 0, style = 0;
    const float *x = nullptr, *y = nullptr;
    data.GetPlotSeries(13, 0, 0, &points, &x, &y, &flag, &style);
    ASSERT_EQ(points, 3);
    EXPECT_EQ(style, 255);
    EXPECT_EQ((std::vector<float>(x, x + 3)), (std::vector<float>{10, 10, 20}));
    EXPECT_EQ((std::vector<float>(y, y + 3)), (std::vector<float>{1.5f, 1.7f, 3.0f}));
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    ASSERT_TRUE(data.GetCuvetteDataBounds(&xMin, &xMax, &yMin, &yMax));
    EXPECT_EQ(xMin, 10.0);
    EXPECT_EQ(xMax, 20.0);
    EXPECT_EQ(yMin, 1.5f);
    EXPECT_EQ(yMax, 3.0);
}

// The latest loop's curve, read from the pressure and volume channels over its samples.
TEST_F(LoopRelations, LoopCurvesFromTheChannels)
{
    Record(0, {OnTheLines(40, 20), OnTheLines(44, 22)});
    std::vector<float> pressure(400), volume(400);
    for (int i = 0; i < 400; ++i) {
        pressure[static_cast<std::size_t>(i)] = static_cast<float>(i);
        volume[static_cast<std::size_t>(i)] = static_cast<float>(-i);
    }
    host.SetSamples(0, 0, pressure);
    host.SetSamples(1, 0, volume);
    Tavrin::Model& setup = *document->FindSetupModel();
    std::int32_t* channel = nullptr;
    setup.GetIntSetting(1, &channel);
    *channel = 0;
    setup.GetIntSetting(2, &channel);
    *channel = 1;
    LONG points = 0;
    const float *x = nullptr, *y = nullptr;
    Tavrin::CurveColour colour = 7;
    data.GetLoopViewSeries(19, &points, &x, &y, &colour);
    ASSERT_EQ(points, 100);
    EXPECT_EQ(y[0], 200.0f);
    EXPECT_EQ(x[99], -299.0f);
    EXPECT_EQ(colour, 0u);
    // No loop selected: the highlighted curve draws nothing.
    data.GetLoopViewSeries(18, &points, &x, &y, &colour);
    EXPECT_EQ(points, 0);
}

}  // namespace
}  // namespace loopdata_tests
