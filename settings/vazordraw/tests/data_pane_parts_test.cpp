// The data pane's smaller parts as a window or a printout drives them: a copy set up to draw what
// a pane shows, the objects that answer for its lanes and scale strips in its place, its
// printing part, its channel policy, a lane's own axis and a lane's record query.

#include <gtest/gtest.h>

#include "graph/graph_services_interfaces.h"
#include "platform/win32/tests/gdi_test_support.h"
#include "settings/vazordraw/channel_pane.h"
#include "settings/vazordraw/event_drawer.h"
#include "settings/vazordraw/poly_line_trace_drawer.h"
#include "settings/vazordraw/preview_data_pane.h"
#include "settings/vazordraw/tests/data_pane_test_support.h"
#include "settings/vazordraw/tests/drawer_test_support.h"

namespace {

using namespace VazorDraw;
using vazordraw_test::BeatsLane;

constexpr COLORREF PartBlue = RGB(0, 0, 200);

// The lane of a pane painted whole onto white.
standin::Image PaintedLane(DataPane& pane, LONG width, LONG height)
{
    test_support::Canvas canvas(width, height);
    pane.Paint(canvas.dc(), {0, 0, width, height}, false);
    return canvas.image();
}

// A pane set up as a copy of another draws the same trace and beats in its lane, at the same
// place in the data; the original is left as it was.
TEST(DataPaneCopy, ACopyDrawsWhatTheOriginalShows)
{
    BeatsLane lane(10);
    const ComPtr<PolyLineTraceDrawer> trace(new PolyLineTraceDrawer({0, HostChannelKind}, 1, PartBlue));
    lane.Attach(trace.Get());
    lane.pane->Lane(0)->SetSideRange(1, {-1.0, -130.0});
    const ComPtr<EventDrawer> marks(new EventDrawer({lane.events, HostChannelKind}));
    lane.Attach(marks.Get());
    const standin::Image original = lane.Painted();
    const RECT area = lane.Area();

    // A pane of the same kind: its bars take the same room below the lane.
    vazordraw_test::TestPane copy;
    copy.InitOnCopy(*lane.pane, 0);
    copy.AttachWindow(nullptr, 0);
    copy.SetClientSize(lane.width, lane.height);
    EXPECT_EQ(copy.ChannelPaneCount(), 1);
    EXPECT_EQ(copy.GetRightEdge(), lane.pane->GetRightEdge());
    EXPECT_EQ(copy.GetCompression(), lane.pane->GetCompression());
    EXPECT_EQ(copy.Lane(0)->DrawerCount(), lane.pane->Lane(0)->DrawerCount());
    ASSERT_EQ(copy.Lane(0)->DrawRect().top, area.top);
    ASSERT_EQ(copy.Lane(0)->DrawRect().bottom, area.bottom);
    const standin::Image copied = PaintedLane(copy, lane.width, lane.height);
    std::size_t inked = 0;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x) {
            ASSERT_EQ(copied.color(x, y), original.color(x, y)) << x << ", " << y;
            inked += (original.color(x, y) & 0xFFFFFF) == PartBlue ? 1 : 0;
        }
    EXPECT_GT(inked, 300u) << "a trace was drawn";
    EXPECT_EQ(lane.Painted().pixels, original.pixels) << "the original as it was";
}

// An object set in the pane's place answers for its lanes, or for its scale strips.
TEST(DataPaneOverrides, TheOverrideObjectsAnswerInThePanesPlace)
{
    struct Lanes final : IVSKVazorLanes {
        int GetLaneCount() override { return 7; }
        HRESULT SetLaneCount(int count) override
        {
            asked = count;
            return S_OK;
        }
        int asked = -1;
    } lanes;
    struct Strips final : IScaleStripOverride {
        HRESULT GetChannelScaleStrip(LONG channel, LONG kind, IUnknown** strip) override
        {
            asked = {channel, kind};
            *strip = nullptr;
            return S_FALSE;
        }
        std::pair<LONG, LONG> asked{-1, -1};
    } strips;
    SimpleDataPane pane;
    pane.SetChannelPaneCount(2);
    IVSKVazorLanes& asLanes = pane;
    EXPECT_EQ(asLanes.GetLaneCount(), 2);
    pane.SetLaneOverride(&lanes);
    EXPECT_EQ(asLanes.GetLaneCount(), 7);
    EXPECT_EQ(asLanes.SetLaneCount(4), S_OK);
    EXPECT_EQ(lanes.asked, 4);
    EXPECT_EQ(pane.ChannelPaneCount(), 2) << "the pane's own lanes unchanged";
    pane.SetLaneOverride(nullptr);
    EXPECT_EQ(asLanes.SetLaneCount(3), S_OK);
    EXPECT_EQ(pane.ChannelPaneCount(), 3);

    IUnknown* strip = nullptr;
    EXPECT_EQ(pane.GetChannelScaleStrip(9, 1, &strip), E_INVALIDARG) << "no such lane";
    pane.SetStripOverride(&strips);
    EXPECT_EQ(pane.GetChannelScaleStrip(9, 2, &strip), S_FALSE);
    EXPECT_EQ(strips.asked, std::make_pair(LONG{9}, LONG{2}));
}

// A scale strip that does nothing but stand in a lane's side.
struct SideStrip final : IDragScale {
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IDragScale ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetScaling(MGraph1::Transform*, LONG) override { return E_NOTIMPL; }
    HRESULT GetRange(double*) override { return E_NOTIMPL; }
    HRESULT Advise(IDragScaleObserver*) override { return S_OK; }
    HRESULT Unadvise(IDragScaleObserver*) override { return S_OK; }
    HRESULT SetValue(LONG, LONG) override { return E_NOTIMPL; }
};

// The pane's own strip query knows two sides, 1 the left and 2 the right, and refuses any other
// kind; the query the drawers make gives the right strip for every kind but 1.
TEST(DataPaneOverrides, ThePanesOwnStripQueryKnowsTwoSides)
{
    SideStrip left, right;
    SimpleDataPane pane;
    pane.SetChannelPaneCount(1);
    pane.Lane(0)->SetScaleStrip(1, &left);
    pane.Lane(0)->SetScaleStrip(2, &right);
    struct Case {
        LONG kind;
        HRESULT own;
        IUnknown* ownStrip;
        IUnknown* drawersStrip;
    };
    for (const Case& c : {Case{1, S_OK, &left, &left}, Case{2, S_OK, &right, &right},
                          Case{0, E_INVALIDARG, nullptr, &right}, Case{3, E_INVALIDARG, nullptr, &right},
                          Case{-1, E_INVALIDARG, nullptr, &right}}) {
        SCOPED_TRACE(c.kind);
        IUnknown* strip = &left;
        EXPECT_EQ(pane.ChannelScaleStrip(0, 0, c.kind, &strip), c.own);
        EXPECT_EQ(strip, c.ownStrip);
        EXPECT_EQ(pane.GetChannelScaleStrip(0, c.kind, &strip), S_OK);
        EXPECT_EQ(strip, c.drawersStrip);
    }
    IUnknown* strip = nullptr;
    EXPECT_EQ(pane.ChannelScaleStrip(1, 0, 1, &strip), E_INVALIDARG) << "no such lane";
}

// Between BeginPrint and EndPrint the pane prints to the target it was given, and its drawers
// find it as the print context.
TEST(DataPanePrinting, ThePrintTargetIsKeptFromBeginToEnd)
{
    SimpleDataPane pane;
    const IDrawPrintable& printable = pane;
    VARIANT_BOOL printing = VARIANT_TRUE;
    EXPECT_EQ(printable.IsPrinting(&printing), S_FALSE);
    EXPECT_EQ(printing, VARIANT_FALSE);
    test_support::Canvas canvas(10, 10);
    ASSERT_EQ(pane.BeginPrint(canvas.dc()), S_OK);
    EXPECT_EQ(printable.IsPrinting(&printing), S_OK);
    EXPECT_EQ(printing, VARIANT_TRUE);
    HDC context = nullptr;
    EXPECT_EQ(pane.GetPrintContext(&context), S_OK);
    EXPECT_EQ(context, canvas.dc());
    pane.EndPrint();
    EXPECT_EQ(printable.IsPrinting(nullptr), S_FALSE);
    pane.GetPrintContext(&context);
    EXPECT_EQ(context, nullptr);
}

// A simple pane's channels are its lanes, as its channel policy answers.
TEST(DataPaneChannelPolicy, ASimplePanesLanesAreItsChannels)
{
    SimpleDataPane pane;
    pane.SetChannelPaneCount(3);
    const PaneChannelPolicy& policy = pane;
    EXPECT_EQ(policy.ChannelOfIndex(2), std::make_pair(2u, 0xC0000000u));
    EXPECT_EQ(policy.MapIndex(3), 0x80000000u);
    EXPECT_EQ(policy.MapChannel(0, 4), std::make_pair(0u, 4u));
}

// A lane with an axis of its own gets it from the graph services as the pane attaches it: for
// its channel, set in 2 pixels from its top and bottom when the lane is inset, with the lane's
// options; a lane printed gets none. The axis then takes the lane's range.
TEST(ChannelPaneAxis, ALaneWithItsOwnAxisGetsItFromTheGraphServices)
{
    BeatsLane lane(10);
    vazordraw_test::ChannelAxesMade().clear();
    const ComPtr<ChannelPane> own(new ChannelPane(lane.pane.get(), 0, LaneOwnAxis, LaneInset));
    ASSERT_EQ(own->Attach(nullptr, 0), S_OK);
    ASSERT_EQ(vazordraw_test::ChannelAxesMade().size(), 1u);
    const vazordraw_test::ChannelAxisMade& made = vazordraw_test::ChannelAxesMade().front();
    EXPECT_EQ(made.channel, 0);
    EXPECT_EQ(made.topInset, -2);
    EXPECT_EQ(made.bottomInset, -2);
    EXPECT_EQ(made.options, LaneInset);
    EXPECT_EQ(made.reserved, 1);
    ASSERT_NE(own->LeftAxis(), nullptr);
    own->Attach(nullptr, 0);
    EXPECT_EQ(vazordraw_test::ChannelAxesMade().size(), 1u) << "made once";

    const ComPtr<ChannelPane> plain(new ChannelPane(lane.pane.get(), 0, LaneOwnAxis, 0));
    plain->Attach(nullptr, 0);
    EXPECT_EQ(vazordraw_test::ChannelAxesMade().back().topInset, 0);

    lane.pane->SetPaneFlags(lane.pane->GetPaneFlags() | PaneForPrint);
    const ComPtr<ChannelPane> printed(new ChannelPane(lane.pane.get(), 0, LaneOwnAxis, 0));
    printed->Attach(nullptr, 0);
    EXPECT_EQ(printed->LeftAxis(), nullptr);
    EXPECT_EQ(vazordraw_test::ChannelAxesMade().size(), 2u);
    own->Detach();
    plain->Detach();
}

// A lane reads where a record of its data lies from its pane's record timeline.
TEST(ChannelPaneRecords, ALaneReadsItsRecordsThroughThePanesTimeline)
{
    BeatsLane lane(10);
    for (const LONG record : {0, 1}) {
        VazorRecordInfo fromLane, fromTimeline;
        ASSERT_EQ(lane.pane->Lane(0)->GetRecordInfo(record, &fromLane), S_OK);
        lane.pane->Timeline()->GetRecordInfo(record, &fromTimeline);
        EXPECT_EQ(fromLane.startColumn, fromTimeline.startColumn);
        EXPECT_EQ(fromLane.columns, fromTimeline.columns);
    }
    SimpleDataPane alone;
    alone.SetChannelPaneCount(1);
    VazorRecordInfo info;
    EXPECT_EQ(alone.Lane(0)->GetRecordInfo(0, &info), E_POINTER) << "no timeline";
}

}  // namespace
