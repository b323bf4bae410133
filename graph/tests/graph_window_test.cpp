/*
 * Drives graph windows with simulated input and checks their layout, axis views, hints, clicks,
 * menus and pixels. Host builds a real frame and graph window, Pump delivers what is queued, and
 * the tests then read back images, recorded messages or the graph's own state. PlottedGraph adds
 * two known points, whose drawing also fills the map that hit tests search, so a paint has to come
 * before the mouse is tried. The fixture registers the graph services for the process, and the one
 * test that needs them absent runs its body in a child process.
 */
#include "graph/graph2d_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "graph/graph_services.h"
#include "graph/tests/graph_test_support.h"
#include "platform/win32/input.h"
#include "platform/win32/menus.h"
#include "platform/win32/message_box.h"
#include "platform/win32/messages.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/painting.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_position.h"

namespace {

using graph_tests::Count;
using graph_tests::Recorder;
using graph_tests::Surface;
using namespace MGraph1;

// A window of 600 × 400 at the screen's corner: its frame (5, 5, 595, 395) less the strips of
// 60 leaves the plot (65, 5, 595, 335).
constexpr RECT WindowPlot{65, 5, 595, 335};

// The queue is emptied first, then the clock passes the double-click time, so a press after one
// Pump can't pair with a press before it.
void Pump()
{
    standin::pump_messages();
    standin::advance_clock(GetDoubleClickTime() + 1);
}

// A top-level window at the screen's corner and a graph window filling it.
template <class Graph>
struct Host {
    // The attributes have to be set before Create, which makes the graph's window along with the
    // frame's. The frame is larger than the default graph, which leaves room beside it where the
    // mouse is off the graph but still over the frame.
    explicit Host(int width = 600, int height = 400) : frame(nullptr, L"frame"), graph(&frame)
    {
        standin::reset_input();
        frame.Attr.Style = WS_POPUP | WS_VISIBLE;
        frame.Attr.X = frame.Attr.Y = 0;
        frame.Attr.W = 640;
        frame.Attr.H = 480;
        graph.Attr.W = width;
        graph.Attr.H = height;
        frame.Create();
        Pump();
    }
    // Declared before the graph, which takes its address as parent, and so destroyed after it.
    OWL::TWindow frame;
    Graph graph;
};

// Hit tests name the point they find.
class NamedPoints : public XYCPlotDataBase {
public:
    // The base does the search, and the text is written only on a hit, when PointIndex has a
    // meaning.
    bool HitTest(LONG key, GraphHint* hint) override
    {
        if (!XYCPlotDataBase::HitTest(key, hint)) return false;
        hint->Text = L"point " + std::to_wstring(hint->PointIndex);
        return true;
    }
};

// Draws its points as black pixels and maps where they land.
class PointPlotter : public Plotter {
public:
    PointPlotter(NamedPoints& data, std::vector<std::pair<double, double>> points)
        : m_data(data), m_points(std::move(points))
    {
    }
    // The transforms give pixels from the plot's corner, so the plot's origin is added for drawing
    // and taken off again for the map. With 0 to 10 over 530 pixels, x = 2.5 gives 132.5, plus 65
    // is 197.5, which the cast cuts to 197.
    void Draw(HDC dc, HDC, const RECT& plot, const RECT&) override
    {
        LONG pass = 0;
        // When no pass begins, the points are still drawn but none are mapped, and EndPass is
        // skipped as well.
        const bool mapped = m_data.BeginPass(plot.right - plot.left, plot.bottom - plot.top, &pass);
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            const auto [x, y] = m_points[i];
            const int px =
                static_cast<int>((x + XTransform()->offset) * XTransform()->scale + plot.left);
            const int py =
                static_cast<int>((y + YTransform()->offset) * YTransform()->scale + plot.top);
            SetPixel(dc, px, py, Black);
            // The index stored with the cell is what a later hit reports as PointIndex, so the
            // first point is named "point 0".
            if (mapped)
                m_data.SetCell(px - plot.left, py - plot.top, x, y, static_cast<LONG>(i), 0, Black);
        }
        if (mapped) m_data.EndPass();
        m_firstDraw = false;
    }
    bool NeedsReload() const override { return false; }

private:
    NamedPoints& m_data;
    std::vector<std::pair<double, double>> m_points;
};

// A graph of (0, 10) on both axes with two points: (2.5, 5) lies at x = 65 + 2.5 × 53 = 197,
// y = 5 + 5 × 33 = 170.
struct PlottedGraph : Host<Graph2DWindow> {
    PlottedGraph()
    {
        graph.SetDomain(0.0, 10.0);
        graph.SetRange(0.0, 10.0);
        graph.AddPlotter(&plotter, false);
    }
    // The plotter and its data belong to this struct and die before the graph in the base, so the
    // graph has to let go of the plotter here.
    ~PlottedGraph() { graph.RemovePlotter(&plotter); }

    // Comes before the plotter, which keeps a reference to it.
    NamedPoints data;
    PointPlotter plotter{data, {{2.5, 5.0}, {7.5, 2.5}}};
};

// Logs its id and claims the click by returning true, so the log shows which annotations were
// asked before one took it.
class Taker : public ClickAnnotation {
public:
    Taker(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    bool HandleClick(LONG, const RECT&, UINT, POINT, POINT) override
    {
        m_log.push_back(m_id);
        return true;
    }

private:
    std::vector<int>& m_log;
    int m_id;
};

// Tests that need the graph services use this fixture; the one that must run without them is a
// plain TEST.
class GraphWindowTest : public ::testing::Test {
protected:
    void SetUp() override { graph_tests::UseHost(); }
};

TEST_F(GraphWindowTest, TheStripsAxesReplaceTheDrawersAndTheirWindowsCoverTheStrips)
{
    Host<Graph2DWindow> host;
    Graph2DWindow& graph = host.graph;
    EXPECT_EQ(graph.GetFrame(), (RECT{5, 5, 595, 395}));
    EXPECT_EQ(graph.GetXAxis(), graph.GetXStrip().GetAxis().Get());
    EXPECT_EQ(graph.GetYAxis(), graph.GetYStrip().GetAxis().Get());
    EXPECT_TRUE(graph.IsInitialised());
    ASSERT_NE(graph.GetXStrip().GetHandle(), nullptr);
    EXPECT_EQ(GetParent(graph.GetXStrip().GetHandle()), graph.GetHandle());
    EXPECT_EQ(GetDlgCtrlID(graph.GetXStrip().GetHandle()), 100);
    RECT strip{};
    // Screen coordinates, which match the graph's own only because Host puts a borderless frame at
    // (0, 0).
    GetWindowRect(graph.GetXStrip().GetHandle(), &strip);
    EXPECT_EQ(strip, (RECT{65, 335, 595, 395}));
    GetWindowRect(graph.GetYStrip().GetHandle(), &strip);
    EXPECT_EQ(strip, (RECT{5, 5, 65, 335}));
    EXPECT_NE(graph.GetStyle() & WS_CLIPCHILDREN, 0u);

    // The strips follow their own views: setting the domain reaches the drawer through the x
    // strip's report before SetDomain returns.
    Recorder axes;
    graph.AddAxisChangeReceiver(&axes);
    graph.SetDomain(2.0, 4.0);
    EXPECT_EQ(axes.CountOf<MsgGraph2DDrawerOnDomainChanged>(), 1);
    double min = 0.0, max = 0.0;
    graph.GetDomain(min, max);
    EXPECT_EQ(min, 2.0);
    EXPECT_EQ(max, 4.0);
    // 530 pixels over a span of 2: 3 lies at 265.
    const Transform& t = graph.XPixelTransform();
    EXPECT_DOUBLE_EQ((3.0 + t.offset) * t.scale, 265.0);
    graph.RemoveAxisChangeReceiver(&axes);
}

TEST_F(GraphWindowTest, MovesBringHintsClicksGoToTheLastAnnotationAndTheStripDragsTheDomain)
{
    PlottedGraph host;
    Graph2DWindow& graph = host.graph;
    BasicAnnotation cursor;
    cursor.SetTarget(&host.data, 0, false);
    std::vector<int> clicks;
    Taker first(clicks, 1), last(clicks, 2);
    graph.AddAnnotation(&cursor, false);
    graph.AddAnnotation(&first, false);
    graph.AddAnnotation(&last, false);
    Recorder hints, axes;
    graph.AddMouseHintReceiver(&hints);
    graph.AddAxisChangeReceiver(&axes);
    // Painting runs the plotter's Draw, which fills the map; the hint below depends on it.
    graph.Invalidate();
    Pump();
    EXPECT_EQ(standin::window_image(graph.GetHandle()).color(197, 170), Black);

    // Three pixels right of the first point and two below it, so the hit test must accept a near
    // miss.
    standin::mouse_move(200, 172);
    Pump();
    ASSERT_EQ(hints.CountOf<MouseTrackHintMsg>(), 1);
    EXPECT_EQ(hints.hintTexts, (std::vector<std::wstring>{L"point 0"}));
    EXPECT_TRUE(graph.IsTrackingMouse());

    standin::mouse_down(standin::MouseButton::left, 300, 100);
    Pump();
    // Released one pixel from where it was pressed, which must still count as a click.
    standin::mouse_up(standin::MouseButton::left, 301, 100);
    Pump();
    EXPECT_EQ(clicks, (std::vector<int>{2})) << "the last added takes it";

    // Dragging the middle of the x strip 53 pixels right moves the domain by a tenth to the left.
    standin::mouse_down(standin::MouseButton::left, 330, 365);
    Pump();
    standin::mouse_move(383, 365);
    Pump();
    standin::mouse_up(standin::MouseButton::left, 383, 365);
    Pump();
    double min = 0.0, max = 0.0;
    graph.GetDomain(min, max);
    // 53 of the strip's 530 pixels are a tenth of the span of 10, so both ends of 0 to 10 drop by
    // 1.
    EXPECT_NEAR(min, -1.0, 1e-12);
    EXPECT_NEAR(max, 9.0, 1e-12);
    EXPECT_GE(axes.CountOf<MsgGraph2DDrawerOnDomainChanged>(), 1);
    // The begin and end of the drag must balance, or the depth would stay above zero.
    EXPECT_EQ(graph.GetXDragDepth(), 0);
    // With the domain now starting at -1, the point is 3.5 units in, and 3.5 × 53 = 185.5.
    EXPECT_NEAR((2.5 + graph.XPixelTransform().offset) * graph.XPixelTransform().scale, 185.5, 1e-9)
        << "the pixel transform of the new domain";

    // Outside the 600 × 400 graph but still inside the 640 × 480 frame.
    standin::mouse_move(620, 450);
    Pump();
    EXPECT_EQ(hints.CountOf<MouseLeaveMsg>(), 1);
    graph.RemoveAnnotation(&last);
    graph.RemoveAnnotation(&first);
    graph.RemoveAnnotation(&cursor);
}

TEST_F(GraphWindowTest, RenderGivesThePlotPixelsOfPaint)
{
    PlottedGraph host;
    Graph2DWindow& graph = host.graph;
    graph.Invalidate();
    Pump();
    const standin::Image painted = standin::window_image(graph.GetHandle());
    Surface surface(600, 400);
    // Given the window's own frame, so both pictures share the same coordinates. Only the plot is
    // compared, as on screen the strips are windows of their own.
    graph.Render(surface, surface, graph.GetFrame());
    const standin::Image rendered = surface.Image();
    int differences = 0;
    for (int y = WindowPlot.top; y < WindowPlot.bottom; ++y)
        for (int x = WindowPlot.left; x < WindowPlot.right; ++x)
            differences += painted.color(x, y) != rendered.color(x, y);
    EXPECT_EQ(differences, 0);
    // A COLORREF holds blue in its high byte, so this is a light blue.
    EXPECT_GT(Count(rendered, WindowPlot, 0xFFAFAF), 100) << "the grid";
    // The y strip has 60 × 330 pixels; fewer white ones than that means something was drawn there.
    EXPECT_LT(Count(rendered, {5, 5, 65, 335}, RGB(255, 255, 255)), 330 * 60) << "the y axis";
}

TEST_F(GraphWindowTest, AWindowNeverMadeKeepsTheDrawersOwnAxesAndRenders)
{
    // As a copy made for printing: never created, never shown.
    Graph2DWindow copy(nullptr);
    ASSERT_NE(copy.GetXAxis(), nullptr);
    // With no strip windows made, the axes are still the drawer's own rather than the strips'.
    EXPECT_NE(copy.GetXAxis(), copy.GetXStrip().GetAxis().Get());
    EXPECT_EQ(copy.GetXStrip().GetHandle(), nullptr);
    copy.SetDomain(0.0, 10.0);
    copy.SetRange(0.0, 100.0);
    Surface surface(600, 400);
    // The frame is passed by hand, as no window was laid out to set it. It equals that of a 600 ×
    // 400 window, so WindowPlot fits here too.
    copy.Render(surface, surface, {5, 5, 595, 395});
    const standin::Image image = surface.Image();
    EXPECT_GT(Count(image, WindowPlot, 0xFFAFAF), 1000) << "the grid at the axes' ticks";
    EXPECT_GT(Count(image, {65, 335, 595, 395}, Black), 100) << "ticks, labels and title";
    EXPECT_GT(Count(image, {5, 5, 65, 335}, Black), 100);
    EXPECT_EQ(QueryGraphServices(1, 2, 3, 4), 0) << "no question the host knows";
}

TEST_F(GraphWindowTest, EndDragWithoutBeginAndAutomaticScaling)
{
    Host<Graph2DWindow> host;
    Graph2DWindow& graph = host.graph;
    Recorder axes;
    graph.AddAxisChangeReceiver(&axes);
    // 100 is the control id of the x strip, by which the graph tells whose message it is.
    MsgEndDrag end(100);
    // An end with no begin must leave the depth at 0, not take it to -1, yet still copy the
    // strip's view to the drawer.
    graph.GetXStrip().Send(end);
    EXPECT_EQ(graph.GetXDragDepth(), 0) << "nothing to pop";
    EXPECT_EQ(axes.CountOf<MsgGraph2DDrawerOnDomainChanged>(), 1) << "the strip's view applied";

    graph.SetXAxisLimits(0.0, 20.0);
    graph.SetYAxisLimits(-5.0, 5.0);
    graph.SetRange(2.0, 3.0);
    MsgAutoScale autoX(100);
    // Scaling x goes to the x limits, 0 to 20, while the range stays at 2 to 3 although its limits
    // are wider.
    graph.GetXStrip().Send(autoX);
    double min = 0.0, max = 0.0;
    graph.GetDomain(min, max);
    EXPECT_EQ(max, 20.0);
    graph.GetRange(min, max);
    EXPECT_EQ(min, 2.0) << "the range is left alone";
    // Moves the domain off its limits again, so that the minimum of 0 below can only come from the
    // second message.
    graph.SetDomain(1.0, 2.0);
    graph.AutoscaleBoth = true;
    // The same message from the x strip now resets the range to its limits, -5 to 5, as well.
    graph.GetXStrip().Send(autoX);
    graph.GetRange(min, max);
    EXPECT_EQ(min, -5.0);
    graph.GetDomain(min, max);
    EXPECT_EQ(min, 0.0);
    MessSys::Message other;
    EXPECT_FALSE(graph.Receive(other));
    // A known message type with an id that belongs to neither strip is refused like an unknown
    // type.
    MsgBeginDrag stranger(7);
    EXPECT_FALSE(graph.Receive(stranger));
}

TEST_F(GraphWindowTest, AClientSmallerThanTheInsetsLeavesTheFrameAlone)
{
    Host<Graph2DWindow> host(8, 8);
    // Insets of 5 on each side of 8 pixels would give (5, 5, 3, 3), an inverted rectangle, so the
    // frame keeps the value it had before any layout.
    EXPECT_EQ(host.graph.GetFrame(), (RECT{0, 0, 100, 100}));
}

TEST_F(GraphWindowTest, TheDebugCodeShowsItsBoxOverTheWindow)
{
    Host<Graph2DWindow> host;
    standin::clear_message_boxes();
    // The characters go straight to OnChar, one call each, so the window needs no keyboard focus.
    for (const char c : std::string("981Qovin")) host.graph.OnChar(static_cast<UINT>(c), 1, 0);
    const auto boxes = standin::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, host.graph.GetHandle());
}

// A graph window base that counts its layouts.
class CountingBase : public GraphWindowBase {
public:
    using GraphWindowBase::GraphWindowBase;
    void LayoutGraph(const RECT& client, bool erase) override
    {
        ++layouts;
        GraphWindowBase::LayoutGraph(client, erase);
    }
    int layouts = 0;
};

TEST_F(GraphWindowTest, TheBaseKeepsItsBitmapAtOneSizeAndIgnoresAZeroSize)
{
    Host<CountingBase> host(200, 100);
    CountingBase& base = host.graph;
    // Comparing handles shows whether the bitmap was kept; comparing sizes could not tell it from
    // a new one of the same size.
    const HBITMAP first = base.GetOffscreenBitmap();
    ASSERT_NE(first, nullptr);
    base.Invalidate(true);
    Pump();
    EXPECT_EQ(base.GetOffscreenBitmap(), first) << "the same size reuses it";
    EXPECT_EQ(standin::window_image(base.GetHandle()).color(10, 10), RGB(192, 192, 192))
        << "light grey";

    const int layouts = base.layouts;
    // A width of zero must cause neither a layout nor an invalid area.
    MoveWindow(base.GetHandle(), 0, 0, 0, 100, FALSE);
    EXPECT_EQ(base.layouts, layouts);
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(base.GetHandle(), &update, FALSE));
    // FALSE asks MoveWindow for no repaint, so the update area found below comes from the window's
    // own handling of its new size.
    MoveWindow(base.GetHandle(), 0, 0, 300, 100, FALSE);
    EXPECT_EQ(base.layouts, layouts + 1);
    EXPECT_TRUE(GetUpdateRect(base.GetHandle(), &update, FALSE));
    Pump();
    BITMAP bitmap{};
    GetObjectW(base.GetOffscreenBitmap(), sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 300) << "a size change replaces it";
}

// Hides or checks its items before they show.
class MenuOwner : public Recorder {
public:
    bool Receive(MessSys::Message& message) override
    {
        // The menu sends this for an item before showing it and then reads the state back, so the
        // changes must be made during the call.
        if (auto* shown = dynamic_cast<PreDisplayMenuMessage*>(&message)) {
            shown->State->Visible = visible;
            shown->State->Checked = true;
        }
        return Recorder::Receive(message);
    }
    bool visible = true;
};

TEST_F(GraphWindowTest, TheMenuShowsWhatItsOwnersLeaveAndTellsTheChosenItem)
{
    Host<CountingBase> host(200, 100);
    GraphMenu& menu = host.graph.GetGraphMenu();
    MenuOwner owner;
    menu.AddItem(7, &owner, L"Copy");
    menu.AddSeparator();
    menu.AddItem(9, &owner, L"Print", true, false);

    // Hidden by their owner: an empty popup (the separator only), nothing chosen.
    owner.visible = false;
    standin::clear_tracked_menus();
    // The popup is still tracked with its items hidden, which is why one menu with one entry is
    // recorded.
    EXPECT_FALSE(menu.Show(host.graph.GetHandle(), 10, 10));
    ASSERT_EQ(standin::tracked_menus().size(), 1u);
    EXPECT_EQ(standin::tracked_menus()[0].items.size(), 1u);

    // Dismissed: nothing is told.
    owner.visible = true;
    // 0 is what a popup that returns its command gives when it is dismissed.
    standin::preset_modal_answer(standin::ModalKind::menu, 0);
    EXPECT_FALSE(menu.Show(host.graph.GetHandle(), 10, 10));
    EXPECT_TRUE(owner.menuCommands.empty());

    // Chosen: the first item is command 100; the third, "Print", 102, greyed and checked.
    standin::clear_tracked_menus();
    // Popup ids count from 100 by position, separators included: "Copy" is 100, the separator
    // takes 101 and "Print" is 102. The owner is told the item's own id, here 7, not the popup's.
    standin::preset_modal_answer(standin::ModalKind::menu, 100);
    EXPECT_TRUE(menu.Show(host.graph.GetHandle(), 10, 10));
    EXPECT_EQ(owner.menuCommands, (std::vector<UINT>{7}));
    const standin::TrackedMenu tracked = standin::tracked_menus().at(0);
    EXPECT_EQ(tracked.flags, TPM_RETURNCMD | TPM_RIGHTBUTTON);
    ASSERT_EQ(tracked.items.size(), 3u);
    EXPECT_EQ(tracked.items[2].id, 102u);
    EXPECT_NE(tracked.items[2].state & MF_GRAYED, 0u);
    EXPECT_NE(tracked.items[2].state & MF_CHECKED, 0u);

    // The right button shows it only when the context menu is on.
    standin::clear_tracked_menus();
    standin::click(standin::MouseButton::right, 50, 50);
    Pump();
    EXPECT_TRUE(standin::tracked_menus().empty());
    host.graph.SetContextMenu(true);
    standin::preset_modal_answer(standin::ModalKind::menu, 0);
    standin::click(standin::MouseButton::right, 50, 50);
    Pump();
    ASSERT_EQ(standin::tracked_menus().size(), 1u);
    EXPECT_EQ(standin::tracked_menus()[0].position.x, 50);
    // Answers left over would otherwise be taken by a later test's modal call.
    standin::clear_modal_answers();
}

// Without graph services: no axes and no strip windows, yet the window is made, lays out,
// paints and renders.
void WithoutGraphServices()
{
    Host<Graph2DWindow> host;
    Graph2DWindow& graph = host.graph;
    EXPECT_NE(graph.GetHandle(), nullptr);
    EXPECT_EQ(graph.GetXAxis(), nullptr);
    EXPECT_EQ(graph.GetYAxis(), nullptr);
    EXPECT_EQ(graph.GetXStrip().GetHandle(), nullptr);
    EXPECT_EQ(graph.GetXStrip().GetControl(), nullptr);
    double min = 0.0, max = 0.0;
    EXPECT_FALSE(graph.GetXStrip().GetScaleRange(min, max));
    // The domain must reach the drawer even with no strip control to report it back.
    graph.SetDomain(0.0, 10.0);
    graph.GetDomain(min, max);
    EXPECT_EQ(max, 10.0);
    graph.Invalidate();
    Pump();
    const standin::Image image = standin::window_image(graph.GetHandle());
    EXPECT_EQ(image.color(WindowPlot.left, 100), Black) << "the frame line";
    Surface surface(600, 400);
    graph.Render(surface, surface, graph.GetFrame());
    EXPECT_EQ(surface.Image().color(WindowPlot.left, 100), Black);
    MsgEndDrag end(100);
    // With services this copies the strip's view into the drawer; with no control there is no view
    // to copy, so the domain must stay at 0 to 10.
    graph.GetXStrip().Send(end);
    graph.GetDomain(min, max);
    EXPECT_EQ(max, 10.0) << "a strip without a control changes nothing";
    // A drawer never put in a window has no axes either.
    EXPECT_EQ(Graph2DDrawer().GetXAxis(), nullptr);
}

TEST(GraphWindowAlone, WithoutGraphServicesNoAxesAndNoCrash)
{
    // This style starts the test program afresh for the child, so services registered by earlier
    // tests in this process don't carry over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            WithoutGraphServices();
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
