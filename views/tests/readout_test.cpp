// The mouse read-out of the graph views and the loop a click selects.

#include <gtest/gtest.h>

#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/locale_info.h"
#include "foundation/number_format.h"
#include "foundation/static_text.h"
#include "graph/graph2d_window.h"
#include "views/tests/view_host.h"
#include "views/view_plot_data.h"

namespace views_tests {
namespace {

std::wstring Shown(double value) { return Tavrin::FormatDouble(value).CStr(); }

std::wstring Readout(double volume, double dpdt)
{
    return L"dP/dt max = " + Shown(dpdt) + L" kPa/s" + VSK::LocaleInfo::Get().ListSeparator() + L" Volume = " +
           Shown(volume) + L" \u00B5L";
}

std::vector<Tavrin::TavrinEvent> FewLoops()
{
    return {Loop(100, 30, 200), Loop(200, 36.5, 450.25), Loop(300, 42, 600), Loop(400, 50, 800)};
}

TEST_F(GraphView, TheNearestPointWithinTwentyPixelsIsReadOutWithItsUnits)
{
    Analyse(0, FewLoops());
    MakeView();
    POINT point = PixelOf(36.5, 450.25);
    point.x += 12;
    point.y += 12;  // 17 pixels away
    MoveMouse(point);
    EXPECT_EQ(view->GetHeaderText(), Readout(36.5, 450.25));
    ASSERT_NE(view->GetHeaderStrip(), nullptr);
    EXPECT_EQ(view->GetHeaderStrip()->GetText(), Readout(36.5, 450.25)) << "shown in the strip";
    point.y += 10;  // 25 pixels from it, farther from the others
    MoveMouse(point);
    EXPECT_EQ(view->GetHeaderText(), L"") << "none beyond 20 pixels";
    EXPECT_EQ(view->GetHeaderStrip()->GetText(), L"") << "the read-out goes";
}

std::vector<Tavrin::TavrinEvent> SpreadLoops(int n)
{
    std::vector<Tavrin::TavrinEvent> loops;
    for (int i = 0; i < n; ++i) loops.push_back(Loop(100 * (i + 1), 20.0 + i, 400.0 + 4.0 * i));
    return loops;
}

// Loops 99 and 100, in the first and second series, lie on one point: the first series keeps
// the read-out.
TEST_F(GraphView, ATieKeepsTheSeriesAskedFirst)
{
    auto loops = SpreadLoops(101);
    loops[100].ved = loops[99].ved;
    loops[100].dpdtMax = loops[99].dpdtMax;
    Analyse(0, loops);
    MakeView();
    MoveMouse(PixelOf(loops[99].ved, loops[99].dpdtMax));
    const auto& tracking = *view->GetTrackingState();
    EXPECT_TRUE(tracking.found);
    EXPECT_EQ(tracking.trackedSeries, 3);
    EXPECT_EQ(view->GetHeaderText(), Readout(loops[99].ved, loops[99].dpdtMax));
}

LONG SelectedLoop(Tavrin::TavrinDocument& document)
{
    return Tavrin::EnumSetting(document.GetModel(1).get(), 58, -7);
}

// Loops 0, 2 and 101 excluded: the second series holds loops 100, 102, 103 ... and its second
// point is loop 102.
TEST_F(GraphView, AClickSelectsTheLoopOfThePointAlsoAfterExcludedLoops)
{
    auto loops = SpreadLoops(250);
    for (const int excluded : {0, 2, 101}) loops[excluded].state = Tavrin::LoopExcluded;
    Analyse(0, loops);
    ProbeView& probe = MakeProbe();
    Click(PixelOf(loops[102].ved, loops[102].dpdtMax));
    EXPECT_EQ(probe.clicked, std::vector<LONG>{102});
    EXPECT_EQ(SelectedLoop(*document.Get()), 102);
    Click(PixelOf(loops[3].ved, loops[3].dpdtMax));
    EXPECT_EQ(SelectedLoop(*document.Get()), 3) << "in the first series, after two excluded";
    Click(PixelOf(loops[249].ved, loops[249].dpdtMax));
    EXPECT_EQ(SelectedLoop(*document.Get()), 249);
}

// The copy draws through series of its own: afterwards the screen's series still take the
// mouse, and the tracked point is drawn.
TEST_F(GraphView, AfterACopyTheReadOutAndTheTrackedPointStillAppear)
{
    Analyse(0, FewLoops());
    MakeView();
    DeleteEnhMetaFile(view->RenderToMetafile());
    view->CopyGraph();
    MoveMouse(PixelOf(42, 600));
    EXPECT_EQ(view->GetHeaderText(), Readout(42, 600));
    const auto tracking = view->GetTrackingState();
    EXPECT_TRUE(tracking->found);
    EXPECT_EQ(tracking->trackedSeries, 3);
    Paint();
    EXPECT_FALSE(tracking->found) << "the tracked point was drawn";
}

}  // namespace
}  // namespace views_tests
