#include "graph/graph2d_drawer.h"

#include <gtest/gtest.h>

#include <functional>

#include "graph/tests/fake_axis.h"
#include "graph/tests/graph_test_support.h"
#include "kymora/hostobjects/application_object.h"
#include "platform/win32/message_box.h"

namespace {

using graph_tests::Count;
using graph_tests::FakeAxis;
using graph_tests::Recorder;
using graph_tests::Surface;
using namespace MGraph1;


class DrawerTest : public ::testing::Test {
protected:
    void SetUp() override { graph_tests::UseHost(); }
};

// Counts the scenes it draws into its back buffer.
class CountingDrawer : public Graph2DDrawer {
public:
    void DrawScene(HDC dc, HDC attributeDc, bool erase, const RECT& rect) override
    {
        ++scenes;
        Graph2DDrawer::DrawScene(dc, attributeDc, erase, rect);
    }
    int scenes = 0;
};

// A plotter that draws nothing and tells when it goes.
class QuietPlotter : public Plotter {
public:
    explicit QuietPlotter(bool* gone = nullptr) : m_gone(gone) {}
    ~QuietPlotter() override
    {
        if (m_gone != nullptr) *m_gone = true;
    }
    void Draw(HDC, HDC, const RECT&, const RECT&) override { m_firstDraw = false; }
    bool NeedsReload() const override { return false; }

private:
    bool* m_gone;
};

class QuietAnnotation : public ClickAnnotation {
public:
    explicit QuietAnnotation(bool* gone = nullptr) : m_gone(gone) {}
    ~QuietAnnotation() override
    {
        if (m_gone != nullptr) *m_gone = true;
    }

private:
    bool* m_gone;
};

TEST_F(DrawerTest, ANewDrawerHasItsDefaultsAndLaysItsPlotLeftOfAndAboveTheStrips)
{
    const Graph2DDrawer drawer;
    double a = 0.0, b = 0.0;
    drawer.GetDomain(a, b);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 1.0);
    drawer.GetRange(a, b);
    EXPECT_EQ(b, 1.0);
    drawer.GetXAxisLimits(a, b);
    EXPECT_EQ(a, 0.0);
    drawer.GetYAxisLimits(a, b);
    EXPECT_EQ(a, -1.0);
    drawer.GetXAxisExtent(a, b);
    EXPECT_EQ(a, -1.0);
    EXPECT_EQ(b, 1.0);
    EXPECT_EQ(drawer.GetFrame(), (RECT{0, 0, 100, 100}));
    EXPECT_EQ(drawer.GetDisplayInfo().Colour, 0xFFAFAFu);
    EXPECT_EQ(drawer.GetDisplayInfo().First, 1);
    EXPECT_EQ(drawer.GetDisplayInfo().Second, 175);
    EXPECT_NE(drawer.GetXAxis(), nullptr) << "axes of its own from the graph services";

    struct Case {
        RECT frame;
        RECT plot;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, {60, 0, 100, 40}},
        {{0, 0, 50, 100}, {60, 0, 61, 40}},      // narrower than the y strip: 1 wide
        {{0, 0, 100, 50}, {60, -11, 100, -10}},  // lower than the x strip: 1 high
        {{10, 20, 300, 200}, {70, 20, 300, 140}},
    };
    for (const Case& c : cases) EXPECT_EQ(drawer.GetPlotRect(c.frame), c.plot) << c.frame.right;
}

TEST_F(DrawerTest, SetDomainUnderADragOrWithAFollowingAxisLeavesTheDomainToTheAxis)
{
    Graph2DDrawer drawer;
    FakeAxis x, y;
    drawer.SetAxes(&x, &y, false, false);
    Recorder axes;
    drawer.AddAxisChangeReceiver(&axes);
    {
        const AxisDragGuard drag = drawer.BeginXAxisDrag();
        x.calls.clear();
        drawer.SetDomain(2.0, 3.0);
        EXPECT_TRUE(x.calls.empty());
        EXPECT_EQ(axes.types.size(), 0u);
    }
    EXPECT_EQ(drawer.GetXDragDepth(), 0) << "the guard lowered it";
    drawer.SetDomain(2.0, 3.0);
    EXPECT_EQ(axes.CountOf<MsgGraph2DDrawerOnDomainChanged>(), 1);

    drawer.SetAxes(&x, &y, true, true);
    axes.types.clear();
    x.calls.clear();
    drawer.XSpanFeed = true;
    drawer.SetDomain(4.0, 6.0);
    EXPECT_EQ(x.calls, (std::vector<std::string>{"SetView(6,4)", "SetSpan(2,4)"}));
    EXPECT_EQ(axes.types.size(), 0u) << "the axis reports the change itself";
    double min = 0.0, max = 0.0;
    drawer.GetDomain(min, max);
    EXPECT_EQ(min, 2.0);
    drawer.SetAxes(nullptr, nullptr, false, false);
    drawer.RemoveAxisChangeReceiver(&axes);
    EXPECT_EQ(x.references, 0u) << "the drawer let its axes go";
}

TEST_F(DrawerTest, AxisSettersStoreTheirValuesAndHandThemOverLargestFirst)
{
    Graph2DDrawer drawer;
    FakeAxis x, y;
    drawer.SetAxes(&x, &y, false, false);
    x.calls.clear();
    drawer.SetXAxisLimits(0.0, 10.0);
    drawer.SetXAxisExtent(-5.0, 5.0);
    drawer.SetXAxisUnits(L"ms");
    drawer.SetXAxisTitle(L"Time");
    drawer.SetXAxisSwitch(true);
    drawer.SetXAxisScaleFactor(1000.0);
    drawer.SetXAxisFlag200();
    EXPECT_EQ(x.calls, (std::vector<std::string>{
                           "SetLimits(10,0)", "SetExtent(5,-5)", "SetUnits(null,ms)",
                           "SetTitle(Time)", "SetSwitch(-1)", "SetUnits(1000.000000,null)",
                           "SetOptions(512)"}));
    EXPECT_EQ(drawer.XUnitTransform().scale, 1000.0);
    EXPECT_EQ(drawer.GetXAxisUnits(), L"ms");
    EXPECT_TRUE(drawer.GetXAxisSwitch());

    // Without axes the values are kept and reach the next axes.
    drawer.SetAxes(nullptr, nullptr, false, false);
    drawer.SetYAxisTitle(L"Pressure");
    drawer.SetYAxisSwitch(true);
    EXPECT_FALSE(drawer.GetYAxisSwitch()) << "a switch needs an axis";
    y.calls.clear();
    drawer.SetAxes(&x, &y, false, false);
    EXPECT_NE(std::find(y.calls.begin(), y.calls.end(), "SetTitle(Pressure)"), y.calls.end());
    drawer.SetAxes(nullptr, nullptr, false, false);
}

TEST_F(DrawerTest, PropertyFiveGivesTheStripsTheAxesExtents)
{
    Graph2DDrawer drawer;
    FakeAxis x, y;
    x.extent = 33;
    y.extent = 44;
    drawer.SetAxes(&x, &y, false, false);
    drawer.SetAxesProperty5(7);
    EXPECT_EQ(x.rect, (RECT{44, 67, 100, 100})) << "laid out again";
    EXPECT_EQ(drawer.GetXStripHeight(), 33);
    EXPECT_EQ(drawer.GetYStripWidth(), 44);
    EXPECT_EQ(drawer.GetPlotRect({0, 0, 100, 100}), (RECT{44, 0, 100, 67}));
    EXPECT_EQ(y.rect, (RECT{0, 0, 44, 67}));
    drawer.SetAxes(nullptr, nullptr, false, false);
}

TEST_F(DrawerTest, MinimumSpansWidenTheExtentAndTheDomain)
{
    struct Case {
        double extentMin, extentMax;
        double wantExtentMax, wantDomainMin, wantDomainMax;
    };
    // A span of 5 over the domain (0, 1): the extent widens when it is narrower, and the
    // domain starts at the extent's start when 0 + 5 passes the extent's old end.
    const Case cases[] = {{-1.0, 1.0, 4.0, -1.0, 4.0}, {-10.0, 10.0, 10.0, 0.0, 5.0}};
    for (const Case& c : cases) {
        Graph2DDrawer drawer;
        drawer.SetXAxisExtent(c.extentMin, c.extentMax);
        drawer.SetMinimumXSpan(5.0);
        double min = 0.0, max = 0.0;
        drawer.GetXAxisExtent(min, max);
        EXPECT_EQ(min, c.extentMin);
        EXPECT_EQ(max, c.wantExtentMax);
        drawer.GetDomain(min, max);
        EXPECT_EQ(min, c.wantDomainMin);
        EXPECT_EQ(max, c.wantDomainMax);
    }
    // The span reaches the axis only once the drawer is set up.
    Graph2DDrawer drawer;
    FakeAxis x, y;
    drawer.SetAxes(&x, &y, false, false);
    x.calls.clear();
    drawer.SetMinimumXSpan(2.0);
    EXPECT_EQ(std::count(x.calls.begin(), x.calls.end(), "SetMinimumSpan(2,0)"), 0);
    drawer.SetInitialised();
    drawer.SetMinimumXSpan(2.0);
    EXPECT_EQ(std::count(x.calls.begin(), x.calls.end(), "SetMinimumSpan(2,0)"), 1);
    x.calls.clear();
    drawer.SyncAxes();
    EXPECT_EQ(std::count(x.calls.begin(), x.calls.end(), "SetMinimumSpan(2,0)"), 2)
        << "the pair, then the span again";
    drawer.SetAxes(nullptr, nullptr, false, false);
}

TEST_F(DrawerTest, TheAxisFontSizeFollowsTheLanguageUnlessTheAxisAnswersIt)
{
    Graph2DDrawer drawer;
    drawer.SetAxes(nullptr, nullptr, false, false);
    auto* application = kymora::hostobjects::application_object();
    application->set_language(0x0411);
    EXPECT_EQ(drawer.GetAxisFontSize(), 12);
    application->set_language(0x0804);
    EXPECT_EQ(drawer.GetAxisFontSize(), 12);
    application->set_language(0x0409);
    EXPECT_EQ(drawer.GetAxisFontSize(), 10);
    FakeAxis x({true, true, true, true}), y;
    x.fontPoints = 9;
    drawer.SetAxes(&x, &y, false, false);
    EXPECT_EQ(drawer.GetAxisFontSize(), 9);
    drawer.SetAxes(nullptr, nullptr, false, false);
}

TEST_F(DrawerTest, PlotterChangesRebuildTheBackBufferAnnotationChangesDoNot)
{
    CountingDrawer drawer;
    Surface surface(200, 150);
    const RECT frame{0, 0, 200, 150};
    drawer.Layout(frame, true);
    const auto paint = [&] {
        drawer.Paint(surface, true, frame);
        return drawer.scenes;
    };
    EXPECT_EQ(paint(), 1);
    EXPECT_EQ(paint(), 1) << "kept";
    QuietAnnotation annotation;
    QuietPlotter plotter;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool rebuilds;
    };
    const Step steps[] = {
        {"add annotation", [&] { drawer.AddAnnotation(&annotation, false); }, false},
        {"remove annotation", [&] { drawer.RemoveAnnotation(&annotation); }, false},
        {"clear annotations", [&] { drawer.ClearAnnotations(); }, false},
        {"add plotter", [&] { drawer.AddPlotter(&plotter, false); }, true},
        {"nothing", [] {}, false},
        {"mark plotter", [&] { plotter.MarkForRedraw(); }, true},
        {"remove plotter", [&] { drawer.RemovePlotter(&plotter); }, true},
        {"clear plotters", [&] { drawer.ClearPlotters(); }, true},
        {"domain", [&] { drawer.SetDomain(0.0, 2.0); }, true},
        {"layout", [&] { drawer.Layout(frame, false); }, true},
    };
    for (const Step& step : steps) {
        const int before = drawer.scenes;
        step.change();
        EXPECT_EQ(paint() - before, step.rebuilds ? 1 : 0) << step.what;
    }
    EXPECT_FALSE(drawer.ClearPlotters()) << "none left";
    EXPECT_TRUE(drawer.ClearAnnotations());
    EXPECT_FALSE(drawer.AddPlotter(nullptr, true));
    EXPECT_FALSE(drawer.AddAnnotation(nullptr, true));
    EXPECT_FALSE(drawer.RemovePlotter(&plotter));
    EXPECT_EQ(drawer.GetPlotter(0), nullptr);
}

TEST_F(DrawerTest, AxesOnlyWithAxesOutsideTheBufferFillsWhiteAndSendsNothing)
{
    Graph2DDrawer drawer;
    Recorder redraws;
    drawer.AddRedrawReceiver(&redraws);
    Surface surface(100, 100, RGB(255, 0, 0));
    drawer.AxesOnly = true;
    drawer.Paint(surface, true, {10, 10, 60, 60});
    const standin::Image image = surface.Image();
    EXPECT_EQ(Count(image, {10, 10, 60, 60}, White), 2500);
    EXPECT_EQ(Count(image, {0, 0, 100, 100}, White), 2500);
    EXPECT_EQ(redraws.types.size(), 0u);
    drawer.AxesOnly = false;
    drawer.Paint(surface, true, {10, 10, 60, 60});
    EXPECT_EQ(redraws.CountOf<MsgGraph2DDrawerNotifyBeginRedraw>(), 1);
    EXPECT_EQ(redraws.CountOf<MsgGraph2DDrawerNotifyEndRedraw>(), 1);
    drawer.Paint(surface, true, {0, 0, 0, 10});
    EXPECT_EQ(redraws.types.size(), 2u) << "nothing for an empty rectangle";
}

TEST_F(DrawerTest, TheDrawerDeletesTheElementsItOwnsAndLeavesTheOthers)
{
    bool ownedPlotter = false, lentPlotter = false, ownedAnnotation = false,
         lentAnnotation = false, removed = false;
    QuietPlotter lent(&lentPlotter);
    QuietAnnotation lentNote(&lentAnnotation);
    {
        Graph2DDrawer drawer;
        drawer.AddPlotter(new QuietPlotter(&ownedPlotter), true);
        drawer.AddPlotter(&lent, false);
        drawer.AddAnnotation(new QuietAnnotation(&ownedAnnotation), true);
        drawer.AddAnnotation(&lentNote, false);
        auto* remove = new QuietAnnotation(&removed);
        drawer.AddAnnotation(remove, true);
        EXPECT_TRUE(drawer.RemoveAnnotation(remove));
        EXPECT_TRUE(removed);
        EXPECT_EQ(drawer.GetAnnotationCount(), 2);
    }
    EXPECT_TRUE(ownedPlotter);
    EXPECT_TRUE(ownedAnnotation);
    EXPECT_FALSE(lentPlotter);
    EXPECT_FALSE(lentAnnotation);
}

TEST_F(DrawerTest, TransformsFromTheAxesMapDataToPixelsByHand)
{
    // A frame 460 wide leaves a plot of 400 pixels from x = 60.
    Graph2DDrawer drawer;
    const RECT frame{0, 0, 460, 300};
    drawer.SetFrame(frame);
    drawer.SetDomain(0.0, 10.0);
    drawer.Layout(frame, true);
    const auto pixel = [&](double v) {
        const Transform& t = drawer.XPixelTransform();
        return (v + t.offset) * t.scale + 60;
    };
    EXPECT_DOUBLE_EQ(pixel(2.5), 160.0) << "a quarter of the way across";
    drawer.SetXAxisScaleFactor(1000.0);
    drawer.Layout(frame, true);
    EXPECT_DOUBLE_EQ(pixel(0.0025), 160.0);

    // The annotations get the same transform: the value under the mouse is the inverse.
    BasicAnnotation annotation;
    drawer.AddAnnotation(&annotation, false);
    annotation.OnMouseMove(160, 100, drawer.GetPlotRect(frame), frame);
    EXPECT_DOUBLE_EQ(annotation.PositionX(), 0.0025);
    drawer.RemoveAnnotation(&annotation);
}

TEST_F(DrawerTest, AClickWithinOnePixelGoesToTheLastAnnotationFirst)
{
    struct Taker : ClickAnnotation {
        Taker(std::vector<int>& log, int id, bool takes) : log(log), id(id), takes(takes) {}
        bool HandleClick(LONG, const RECT&, UINT, POINT, POINT) override
        {
            log.push_back(id);
            return takes;
        }
        std::vector<int>& log;
        int id;
        bool takes;
    };
    struct Case {
        POINT up;
        bool click;
    };
    // The squared distance must stay below 4.
    const Case cases[] = {
        {{100, 20}, true}, {{101, 21}, true}, {{102, 20}, false}, {{100, 22}, false}};
    for (const Case& c : cases) {
        Graph2DDrawer drawer;
        std::vector<int> log;
        Taker first(log, 1, true), second(log, 2, true), third(log, 3, false);
        drawer.AddAnnotation(&first, false);
        drawer.AddAnnotation(&second, false);
        drawer.AddAnnotation(&third, false);
        drawer.OnLButtonDown(0, {100, 20});
        drawer.OnLButtonUp(0, c.up);
        EXPECT_EQ(log, (c.click ? std::vector<int>{3, 2} : std::vector<int>{})) << c.up.x;
        log.clear();
        drawer.OnLButtonUp(0, {100, 20});
        EXPECT_TRUE(log.empty()) << "no press before this release";
    }
}

TEST_F(DrawerTest, HintsAreCollectedForSomeoneAndLeavingIsTold)
{
    struct Hinting : ClickAnnotation {
        bool GetHint(std::wstring& text) override
        {
            text = L"here";
            return true;
        }
        bool OnMouseMove(int, int, const RECT&, const RECT&) override { return true; }
    };
    Graph2DDrawer drawer;
    Hinting hinting;
    QuietAnnotation quiet;
    drawer.AddAnnotation(&hinting, false);
    drawer.AddAnnotation(&quiet, false);
    std::vector<GraphHint> hints;
    drawer.GetMouseHints(70, 20, hints);
    EXPECT_TRUE(hints.empty()) << "no one hears them";
    drawer.CollectHintsWithoutReceivers = true;
    drawer.GetMouseHints(70, 20, hints);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].Text, L"here");
    EXPECT_EQ(hints[0].MouseX, 70);
    EXPECT_EQ(hints[0].PlotRect.left, 60);

    Recorder heard;
    drawer.AddMouseHintReceiver(&heard);
    drawer.AddMouseHintReceiver(nullptr);
    drawer.OnMouseMove(70, 20);
    drawer.OnMouseLeave();
    EXPECT_EQ(heard.CountOf<MouseTrackHintMsg>(), 1);
    EXPECT_EQ(heard.hintTexts, (std::vector<std::wstring>{L"here"}));
    EXPECT_EQ(heard.CountOf<MouseLeaveMsg>(), 1);
}

TEST_F(DrawerTest, TheDebugCodeAfterAnotherCharacterShowsItsBoxOnce)
{
    Graph2DDrawer drawer;
    standin::clear_message_boxes();
    for (const char c : std::string("x81Qovin")) drawer.OnChar(static_cast<UINT>(c), 1, 0);
    drawer.OnChar('x', 1, 0);
    const auto boxes = standin::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Secret Message caught");
    EXPECT_EQ(boxes[0].caption, L"You typed the secret message for debugging");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST_F(DrawerTest, RenderDrawsTheAxesAroundTheSceneWithoutAWindow)
{
    // The graticule Render makes holds the axes until the drawer goes: they must outlive it.
    FakeAxis x, y;
    Graph2DDrawer drawer;
    drawer.SetAxes(&x, &y, false, false);
    Surface surface(200, 150);
    x.calls.clear();
    drawer.Render(surface, surface, {0, 0, 200, 150});
    EXPECT_EQ(std::count(x.calls.begin(), x.calls.end(), "Draw(0)"), 2);
    EXPECT_EQ(x.calls.front(), "SetRect(60,90,200,150)");
    // The frame lines: down the plot's left edge and along its bottom.
    const standin::Image image = surface.Image();
    EXPECT_EQ(image.color(60, 50), RGB(0, 0, 0));
    EXPECT_EQ(image.color(150, 89), RGB(0, 0, 0));
    drawer.SetAxes(nullptr, nullptr, false, false);
}

}  // namespace
