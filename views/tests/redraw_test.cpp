// The graph views' redraw pass: run at once on a document change, bounded in rounds, abandoned
// on screen past its time and never on pages or copies; series of 100 loops.

#include <gtest/gtest.h>

#include <string>

#include "document/models/model_base_no_tpl.h"
#include "graph/graph2d_window.h"
#include "platform/win32/enhanced_metafile.h"
#include "platform/win32/painting.h"
#include "platform/win32/standin_image.h"
#include "views/tests/view_host.h"
#include "views/view_plot_data.h"

namespace views_tests {
namespace {

// n loops whose EDV and dP/dt max grow with their index, from `first`.
std::vector<Tavrin::TavrinEvent> Loops(int n, int first = 0)
{
    std::vector<Tavrin::TavrinEvent> loops;
    for (int i = first; i < first + n; ++i)
        loops.push_back(Loop(100 * (i + 1), 20.0 + 0.1 * i, 400.0 + 2.0 * i));
    return loops;
}

// The series built: their indices, loop starts and counts.
struct Built {
    LONG index, start, count;
    bool operator==(const Built&) const = default;
};
std::vector<Built> SeriesOf(const Tavrin::TavrinGraphViewBase& view)
{
    std::vector<Built> built;
    const auto& series = view.GetSeries();
    for (int i = 0; i < series.GetSize(); ++i)
        if (const Tavrin::ViewPlotData* s = series[i]) built.push_back({s->SeriesIndex(), s->LoopStart(), s->LoopCount()});
    return built;
}

TEST_F(GraphView, ADocumentChangeRunsTheRedrawPassAtOnce)
{
    MakeView();
    EXPECT_TRUE(SeriesOf(*view).empty()) << "no loops: no series";
    Analyse(0, Loops(5));
    NotifyChanged();
    EXPECT_EQ(view->GetRedrawFlags().LowestSetBit(), -1) << "every bit taken";
    EXPECT_EQ(SeriesOf(*view), (std::vector<Built>{{3, 0, 100}}));
    EXPECT_EQ(view->GetGraph().GetXAxisUnits(), L"\u00B5L") << "the axis texts too, before any paint";
}

// Bit 50 raises itself again each time: the pass stops after 102 rounds (100 bits and two
// raised again), less the three rounds of bits 0-2 before it.
TEST_F(GraphView, AHookThatKeepsRaisingABitCannotHangThePass)
{
    ProbeView& probe = MakeProbe();
    probe.raisedBit = 50;
    probe.hookRounds = 0;
    probe.SetRedrawFlag(50);
    probe.RunRedrawPass();
    EXPECT_EQ(probe.hookRounds, 102);
    probe.hookRounds = 0;
    probe.OnDocumentChanged(0);
    EXPECT_EQ(probe.hookRounds, 102 - 50) << "bits 0-49 first, the others after bit 50 never";
}

// 250 loops: series 3, 4 and 5 over loops 0-99, 100-199 and 200-249.
TEST_F(GraphView, TwoHundredFiftyLoopsMakeThreeSeriesOfAHundred)
{
    Analyse(0, Loops(250));
    MakeView();
    EXPECT_EQ(SeriesOf(*view), (std::vector<Built>{{3, 0, 100}, {4, 100, 100}, {5, 200, 100}}));
    MGraph1::XYCPlotData::Series points;
    ASSERT_TRUE(view->FillSeries(5, points));
    EXPECT_EQ(points.Count, 50);
    EXPECT_FLOAT_EQ(points.X[0], 20.0f + 0.1f * 200);
    EXPECT_FLOAT_EQ(points.Y[49], 400.0f + 2.0f * 249);
}

// While sampling with only the latest loops shown, the series of the last 30 loops: the last
// two.
TEST_F(GraphView, TheLatestLoopsOnlyShowTheLastTwoSeries)
{
    Analyse(0, Loops(250));
    auto& setup = dynamic_cast<Tavrin::ModelBaseNoTpl&>(*document->GetModel(1));
    setup.SetBoolSetting(35, true);
    setup.Commit();
    host.events.sampling = true;
    MakeView();
    EXPECT_TRUE(view->IsShowingLatestLoopsOnly());
    EXPECT_EQ(SeriesOf(*view), (std::vector<Built>{{4, 100, 100}, {5, 200, 100}}));
    EXPECT_EQ(view->GetRegressionLineIndex(), -1);
    EXPECT_FALSE(view->CanCopyRegression());
}

// A zoomed axis (visible range inside its limits) keeps its range when loops arrive; the
// limits follow the data.
TEST_F(GraphView, AZoomedAxisKeepsItsVisibleRangeAsLoopsArrive)
{
    Analyse(0, Loops(10));
    MakeView();
    view->GetGraph().SetDomain(20.2, 20.5);
    Analyse(1, Loops(10, 10));
    NotifyChanged();
    double min = 0, max = 0;
    view->GetGraph().GetDomain(min, max);
    EXPECT_DOUBLE_EQ(min, 20.2);
    EXPECT_DOUBLE_EQ(max, 20.5);
    view->GetGraph().GetXAxisLimits(min, max);
    // EDV 20.0 to 21.9 (single precision): centre ± span.
    const double low = static_cast<float>(20.0), high = static_cast<float>(20.0 + 0.1 * 19);
    EXPECT_DOUBLE_EQ(min, (low + high) / 2 - (high - low));
    EXPECT_DOUBLE_EQ(max, (low + high) / 2 + (high - low));
}

// Black: the marks and the time-out's text (the grid is grey).
bool InkIn(const standin::Image& image, RECT area)
{
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (image.color(x, y) == RGB(0, 0, 0)) return true;
    return false;
}

// The last series' points, far right and top of the plot, drawn or not.
bool LastPointsDrawn(const GraphView& test, const standin::Image& image)
{
    const POINT last = test.PixelOf(20.0 + 0.1 * 249, 400.0 + 2.0 * 249);
    return InkIn(image, {last.x - 2, last.y - 2, last.x + 3, last.y + 3});
}

// A screen redraw that runs past 700 ms on the tick clock is abandoned; the time-out's text
// shows once at the plot's bottom right, 6 pixels in.
TEST_F(GraphView, AScreenRedrawPastItsTimeIsAbandonedAndSaysSoOnce)
{
    Analyse(0, Loops(250));
    ProbeView& probe = MakeProbe();
    const RECT plot = probe.GetGraph().GetPlotRect(probe.GetGraph().GetFrame());
    // The text's last 60 pixels, ending 6 in from the right and bottom.
    const RECT corner{plot.right - 66, plot.bottom - 26, plot.right - 6, plot.bottom - 6};
    const RECT margin{plot.right - 5, plot.bottom - 5, plot.right - 1, plot.bottom - 1};
    // The second series takes 800 ms: the third is not drawn.
    probe.slowness = 800;
    probe.OnDocumentChanged(0);
    Paint();
    standin::Image image = standin::window_image(GraphWindow());
    Keep(image, "timed_out.png");
    EXPECT_TRUE(InkIn(image, corner)) << "the time-out's text";
    EXPECT_FALSE(InkIn(image, margin));
    EXPECT_FALSE(LastPointsDrawn(*this, image)) << "the third series was never drawn";

    probe.slowness = 0;
    probe.OnDocumentChanged(0);
    Paint();
    image = standin::window_image(GraphWindow());
    EXPECT_FALSE(InkIn(image, corner)) << "once";
    EXPECT_TRUE(LastPointsDrawn(*this, image));
}

standin::Image Replayed(HENHMETAFILE copy)
{
    standin::Image image = DrawnInMemory(600, 400, [&](HDC dc) {
        RECT all{0, 0, 600, 400};
        PlayEnhMetaFile(dc, copy, &all);
    });
    DeleteEnhMetaFile(copy);
    return image;
}

// A copy made while every series takes 800 ms is the copy made at once.
TEST_F(GraphView, PagesAndCopiesAreNeverAbandoned)
{
    Analyse(0, Loops(250));
    ProbeView& probe = MakeProbe();
    const standin::Image quick = Replayed(probe.RenderToMetafile());
    probe.slowness = 800;
    const standin::Image slow = Replayed(probe.RenderToMetafile());
    EXPECT_FALSE(probe.IsDrawingAbandoned());
    Keep(slow, "copy.png");
    EXPECT_EQ(slow.pixels, quick.pixels);
}

}  // namespace
}  // namespace views_tests
