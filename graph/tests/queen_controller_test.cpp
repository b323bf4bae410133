#include "graph/queen_controller.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "graph/graph2d_window.h"
#include "graph/tests/graph_test_support.h"
#include "platform/owl/window.h"
#include "platform/win32/cursor.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/painting.h"
#include "platform/win32/timers.h"

namespace {

using graph_tests::Recorder;
using graph_tests::Surface;
using namespace MGraph1;
using namespace MGraph1::QueenFlags;


// Notes the messages and, for the markers' own, which marker sent them.
class MarkerLog : public Recorder {
public:
    bool Receive(MessSys::Message& message) override
    {
        if (auto* track = dynamic_cast<MessageTrackMessage*>(&message))
            markerIds.push_back(track->MarkerId);
        return Recorder::Receive(message);
    }
    std::vector<LONG> markerIds;
};

// A controller whose pixels count from the plot's top-left corner: x maps to 10 x and y to
// (y - 6) × -10, so data (5, 3) lies on pixel (50, 30) and pixel (70, 10) is data (7, 5).
struct Scene {
    Scene()
    {
        controller.SetXTransform(&x, false);
        controller.SetYTransform(&y, false);
        controller.AddReceiver(&log);
    }
    // A box at (x, y), owned by the controller and told to the log.
    QueenBox& Box(double bx, double by, LONG id = 1)
    {
        auto* box = new QueenBox(id, Red);
        box->SetPosition(bx, by);
        box->AddReceiver(&log);
        controller.AddMarker(box, true);
        return *box;
    }
    // Grabs at `from` and moves to `to`.
    bool Drag(POINT from, POINT to)
    {
        EXPECT_TRUE(controller.BeginTrack(from, {0, 0}));
        return controller.TrackMove(to, {0, 0});
    }

    Transform x{10.0, 0.0};
    Transform y{-10.0, -6.0};
    MarkerLog log;
    QueenController controller;
};

void ExpectAt(const Queen& marker, double x, double y, const char* what)
{
    EXPECT_DOUBLE_EQ(marker.GetLive().X, x) << what;
    EXPECT_DOUBLE_EQ(marker.GetLive().Y, y) << what;
}

// How a constraint's flags are read. The bounds by value (0x1 to 0x8) shape a point; the
// marker's own flags (0x10 to 0x80 on any constraint, 0x100 to 0x800 on links) relate the
// marker to that point. A bound alone therefore leaves a dragged marker where the mouse puts
// it: a fixed lower bound on x is 0x1 with 0x40, an upper one 0x4 with 0x10, and 0x10 with
// 0x40 pins x to the bounded point. The live-position flags (0x1000 to 0x8000) bound the
// marker by its linked marker's live position.
TEST(QueenConstraints, FixedConstraintsBoundAMarkerByTheirFlags)
{
    struct Case {
        ULONG flags;
        double value;
        double x, y;  // where a drag from (5, 3) to (7, 5) leaves the marker
    };
    const Case cases[] = {
        {0, 0.0, 7, 5},
        {XAtLeastValue, 8.0, 7, 5},  // the point only
        {XAtMostValue, 6.0, 7, 5},
        {YAtLeastValue, 6.0, 7, 5},
        {YAtMostValue, 4.0, 7, 5},
        {XAtMostPoint, 0.0, 7, 5},  // at most where it is
        {XAtLeastValue | XAtLeastPoint, 8.0, 8, 5},
        {XAtMostValue | XAtMostPoint, 6.0, 6, 5},
        {YAtLeastValue | YAtLeastPoint, 6.0, 7, 6},
        {YAtMostValue | YAtMostPoint, 4.0, 7, 4},
        {XAtLeastValue | XAtLeastPoint, 2.0, 7, 5},  // a bound already kept
        {XAtLeastValue | XAtMostPoint | XAtLeastPoint, 8.0, 8, 5},  // pinned
        {XAtMostValue | XAtMostPoint | XAtLeastPoint, 6.0, 6, 5},
        {YAtMostValue | YAtMostPoint | YAtLeastPoint, 4.0, 7, 4},
    };
    for (const Case& c : cases) {
        Scene scene;
        QueenBox& box = scene.Box(5.0, 3.0);
        box.AddFixedConstraint({nullptr, c.value, c.flags});
        scene.Drag({50, 30}, {70, 10});
        EXPECT_DOUBLE_EQ(box.GetLive().X, c.x) << std::hex << c.flags;
        EXPECT_DOUBLE_EQ(box.GetLive().Y, c.y) << std::hex << c.flags;
    }
}

TEST(QueenConstraints, LiveFlagsBoundAMarkerByItsLinkedMarker)
{
    enum Linked { below, above, none };
    struct Case {
        ULONG flags;
        Linked linked;
        double x, y;
    };
    const Case cases[] = {
        {XAtLeastLinked, above, 8, 5},
        {XAtMostLinked, below, 6, 5},
        {YAtLeastLinked, above, 7, 6},
        {YAtMostLinked, below, 7, 4},
        {XAtLeastLinked, below, 7, 5},  // already so
        {XAtMostLinked, none, 7, 5},
    };
    for (const Case& c : cases) {
        Scene scene;
        QueenBox& moved = scene.Box(5.0, 3.0);
        QueenBox* markers[] = {&scene.Box(6.0, 4.0, 2), &scene.Box(8.0, 6.0, 3), nullptr};
        moved.AddFixedConstraint({markers[c.linked], 0.0, c.flags});
        scene.Drag({50, 30}, {70, 10});
        EXPECT_DOUBLE_EQ(moved.GetLive().X, c.x) << std::hex << c.flags;
        EXPECT_DOUBLE_EQ(moved.GetLive().Y, c.y) << std::hex << c.flags;
    }
}

// A follower at (1, 1) linked to the box dragged from (5, 3) to (7, 5).
TEST(QueenConstraints, LinkFlagsMakeAFollowerTakeTheLeadersPosition)
{
    struct Case {
        ULONG flags;
        double value;
        bool toLeader;
        double x, y;
    };
    const Case cases[] = {
        {XTakesX, 0.0, true, 7, 1},
        {YTakesY, 0.0, true, 1, 5},
        {XTakesY, 0.0, true, 5, 1},
        {YTakesX, 0.0, true, 1, 7},
        {XTakesX | YTakesY, 0.0, true, 7, 5},
        {XAtMostValue | XTakesX, 6.0, true, 6, 1},  // the leader's point bounded first
        {XAtLeastPoint, 0.0, true, 7, 1},
        {XAtMostLinked, 0.0, true, 1, 1},
        {YAtLeastLinked, 0.0, true, 1, 5},
        {XTakesX, 0.0, false, 1, 1},  // linked to another marker
    };
    for (const Case& c : cases) {
        Scene scene;
        QueenBox& leader = scene.Box(5.0, 3.0, 1);
        QueenBox& other = scene.Box(9.0, 1.0, 3);
        QueenBox& follower = scene.Box(1.0, 1.0, 2);
        follower.AddLinkConstraint({c.toLeader ? &leader : &other, c.value, c.flags});
        scene.Drag({50, 30}, {70, 10});
        EXPECT_DOUBLE_EQ(follower.GetLive().X, c.x) << std::hex << c.flags;
        EXPECT_DOUBLE_EQ(follower.GetLive().Y, c.y) << std::hex << c.flags;
        EXPECT_EQ(follower.IsFollowing(), c.x != 1 || c.y != 1) << std::hex << c.flags;
        scene.controller.EndTrack({70, 10}, {0, 0});
        EXPECT_DOUBLE_EQ(follower.GetCommitted().X, c.x) << std::hex << c.flags;
        EXPECT_DOUBLE_EQ(follower.GetCommitted().Y, c.y) << std::hex << c.flags;
        EXPECT_FALSE(follower.IsFollowing());
        EXPECT_FALSE(follower.IsTracking());
    }
}

TEST(QueenController, ADragSendsBeginChangesCommitsAndEndInOrder)
{
    Scene scene;
    QueenBox& leader = scene.Box(5.0, 3.0, 1);
    QueenBox& follower = scene.Box(1.0, 1.0, 2);
    QueenBox& still = scene.Box(9.0, 1.0, 3);
    follower.AddLinkConstraint({&leader, 0.0, XTakesX});
    scene.Drag({50, 30}, {60, 30});
    EXPECT_TRUE(scene.controller.TrackMove({70, 30}, {0, 0}));
    scene.controller.EndTrack({70, 30}, {0, 0});
    EXPECT_EQ(scene.log.types,
              (std::vector<const std::type_info*>{
                  &typeid(MessageQueenControllerTrackBegin), &typeid(MessageQueenChanged),
                  &typeid(MessageQueenChanged), &typeid(MessageQueenChanged),
                  &typeid(MessageQueenChanged), &typeid(MessageQueenTrackEnd),
                  &typeid(MessageQueenTrackEnd), &typeid(MessageQueenControllerTrackEnd)}));
    EXPECT_EQ(scene.log.markerIds, (std::vector<LONG>{1, 2, 1, 2, 1, 2}));
    EXPECT_DOUBLE_EQ(leader.GetCommitted().X, 7.0);
    EXPECT_DOUBLE_EQ(follower.GetCommitted().X, 7.0);
    EXPECT_DOUBLE_EQ(still.GetCommitted().X, 9.0);
    EXPECT_FALSE(scene.controller.IsTracking());
}

TEST(QueenController, TheEdgesOfGrabbingAndMoving)
{
    {
        // Nothing shown: the drag is announced, nothing is grabbed, nothing moves.
        Scene scene;
        scene.Box(5.0, 3.0).SetVisible(false);
        QueenBox& fixed = scene.Box(5.0, 3.0, 2);
        fixed.SetDraggable(false);
        EXPECT_FALSE(scene.controller.BeginTrack({50, 30}, {0, 0}));
        EXPECT_FALSE(scene.controller.TrackMove({60, 30}, {0, 0}));
        EXPECT_EQ(scene.log.types,
                  (std::vector<const std::type_info*>{&typeid(MessageQueenControllerTrackBegin)}));
        double distance = 1.0;
        int index = 7;
        Queen* found = &fixed;
        EXPECT_FALSE(scene.controller.FindMarker({50, 30}, distance, index, found));
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(distance, 0.0);
    }
    {
        // Two lines 20 pixels apart, pressed half-way: the earlier one is taken and moves to
        // the front; the later one is taken when it is nearer.
        Scene scene;
        auto* left = new QueenLineV(1, Red);
        auto* right = new QueenLineV(2, Blue);
        left->SetPosition(4.0, 0.0);
        right->SetPosition(6.0, 0.0);
        scene.controller.AddMarker(left, true);
        scene.controller.AddMarker(right, true);
        EXPECT_TRUE(scene.controller.BeginTrack({50, 30}, {0, 0}));
        EXPECT_EQ(scene.controller.GetMarker(0), left);
        scene.controller.EndTrack({50, 30}, {0, 0});
        EXPECT_TRUE(scene.controller.BeginTrack({57, 30}, {0, 0}));
        EXPECT_EQ(scene.controller.GetMarker(0), right);
        EXPECT_EQ(scene.controller.GetMarker(1), left);
    }
    {
        // A move that the constraints cancel tells nobody.
        Scene scene;
        QueenBox& pinned = scene.Box(5.0, 3.0);
        pinned.AddFixedConstraint({nullptr, 5.0, XAtLeastValue | XAtMostValue | XAtLeastPoint | XAtMostPoint});
        pinned.AddFixedConstraint({nullptr, 3.0, YAtLeastValue | YAtMostValue | YAtLeastPoint | YAtMostPoint});
        EXPECT_FALSE(scene.Drag({50, 30}, {80, 0}));
        EXPECT_EQ(scene.log.CountOf<MessageQueenChanged>(), 0);
        ExpectAt(pinned, 5.0, 3.0, "pinned");
    }
}

TEST(QueenController, TheGrabbedMarkerDrawsOnTop)
{
    // Two boxes of half size 8, two pixels apart: their top edges share row 22 from column 44
    // to 58. The first added is drawn last until the other is grabbed.
    Scene scene;
    QueenBox& first = scene.Box(5.0, 3.0, 1);
    auto* second = new QueenBox(2, Blue);
    second->SetPosition(5.2, 3.0);
    scene.controller.AddMarker(second, true);
    const RECT plot{0, 0, 100, 60};
    const auto top = [&] {
        Surface surface(100, 60);
        scene.controller.Draw(surface, surface, plot, plot);
        return surface.Image().color(50, 22);
    };
    EXPECT_EQ(top(), Red);
    ASSERT_TRUE(scene.controller.BeginTrack({60, 30}, {0, 0}));
    EXPECT_EQ(scene.controller.GetMarker(0), second);
    EXPECT_EQ(top(), Blue);
    first.SetVisible(false);
    EXPECT_EQ(top(), Blue);
}

// A graph window of 600 × 400 at the screen's corner: the plot (65, 5, 595, 335) over 0 to 10
// on both axes, 53 pixels a unit across and 33 up.
TEST(QueenDrag, MarkersAreDraggedThroughAGraphWindowWithTheirCursors)
{
    graph_tests::UseHost();
    standin::reset_input();
    OWL::TWindow frame(nullptr, L"frame");
    frame.Attr.Style = WS_POPUP | WS_VISIBLE;
    frame.Attr.W = 640;
    frame.Attr.H = 480;
    Graph2DWindow graph(&frame);
    graph.Attr.W = 600;
    graph.Attr.H = 400;
    frame.Create();
    const auto pump = [] {
        standin::pump_messages();
        standin::advance_clock(GetDoubleClickTime() + 1);
    };
    pump();
    graph.SetDomain(0.0, 10.0);
    graph.SetRange(0.0, 10.0);
    graph.MarkerCursorFeedback = true;
    QueenLineV across(1, Red);  // x = 2: column 171
    QueenLineH up(2, Red);      // y = 5: row 170
    QueenBox box(3, Blue);      // (8, 2): (489, 269)
    across.SetPosition(2.0, 0.0);
    up.SetPosition(0.0, 5.0);
    box.SetPosition(8.0, 2.0);
    MarkerLog log;
    for (Queen* marker : std::initializer_list<Queen*>{&across, &up, &box}) {
        graph.AddMarker(marker, false);
        marker->AddReceiver(&log);
    }
    graph.AddMarkerReceiver(&log);

    // The cursor over each marker, and the marker a press there grabs.
    struct Case {
        POINT at;
        LPCWSTR cursor;
        const Queen* grabbed;
    };
    const Case cases[] = {
        {{171, 100}, IDC_SIZEWE, &across},
        {{300, 170}, IDC_SIZENS, &up},
        {{489, 269}, IDC_SIZEALL, &box},
        {{30, 100}, IDC_ARROW, nullptr},  // left of the plot
    };
    for (const Case& c : cases) {
        standin::mouse_move(c.at.x, c.at.y);
        pump();
        EXPECT_EQ(standin::current_cursor(), LoadCursorW(nullptr, c.cursor)) << c.at.x;
        standin::mouse_down(standin::MouseButton::left, c.at.x, c.at.y);
        pump();
        EXPECT_EQ(graph.GetMarkerController().IsTracking(), c.grabbed != nullptr) << c.at.x;
        if (c.grabbed != nullptr) {
            EXPECT_EQ(graph.GetMarkerController().GetMarker(0), c.grabbed);
        }
        standin::mouse_up(standin::MouseButton::left, c.at.x, c.at.y);
        pump();
    }
    across.SetVisible(false);
    up.SetVisible(false);
    box.SetVisible(false);
    standin::mouse_move(171, 100);
    pump();
    EXPECT_EQ(standin::current_cursor(), LoadCursorW(nullptr, IDC_ARROW)) << "no marker shown";
    across.SetVisible(true);

    // A drag of the vertical line two units right, then beyond the plot: it stops on the last
    // column, 594, which is x = 529 / 53.
    log.types.clear();
    log.markerIds.clear();
    standin::mouse_down(standin::MouseButton::left, 171, 100);
    pump();
    standin::mouse_move(224, 100);
    pump();
    standin::mouse_move(277, 100);
    pump();
    EXPECT_DOUBLE_EQ(across.GetLive().X, 4.0);
    standin::mouse_move(700, 100);
    pump();
    standin::mouse_up(standin::MouseButton::left, 700, 100);
    pump();
    EXPECT_EQ(log.types, (std::vector<const std::type_info*>{
                             &typeid(MessageQueenControllerTrackBegin),
                             &typeid(MessageQueenChanged), &typeid(MessageQueenChanged),
                             &typeid(MessageQueenChanged), &typeid(MessageQueenTrackEnd),
                             &typeid(MessageQueenControllerTrackEnd)}));
    EXPECT_EQ(log.markerIds, (std::vector<LONG>{1, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(across.GetCommitted().X, 529.0 / 53.0);
    EXPECT_FALSE(graph.GetMarkerController().IsTracking());
    for (Queen* marker : std::initializer_list<Queen*>{&across, &up, &box})
        graph.RemoveMarker(marker);
}

}  // namespace
