/*
 * Checks the layering, dirty tracking, composing, scrolling and removal of ChildPaneBase with
 * drawers that fill plain rectangles, so that a single pixel tells which drawer painted last. The
 * tests share one course: an owner on the stack, a heap pane holding one reference, SetPaneRect,
 * then the drawers, and Release before the owner goes out of scope. Setting `layered` on the owner
 * before the pane is made switches from direct painting to layer bitmaps. What is checked is read
 * from the canvas, the layers' state, or counters in the drawers and the owner.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "foundation/xvsk.h"
#include "platform/win32/last_error.h"
#include "settings/vazordraw/child_pane_base.h"
#include "settings/vazordraw/tests/pane_test_support.h"

namespace {

using namespace VazorDraw;
using vazordraw_test::Canvas;
using vazordraw_test::FillDrawer;
using vazordraw_test::TestOwner;

constexpr int Width = 40;
constexpr int Height = 30;
constexpr RECT Area{0, 0, Width, Height};
constexpr RECT Everything{0, 0, Width, Height};
// Record 0 over all 40 columns, with record position 0 at column 0, so columns and positions are
// equal until a test shifts them.
constexpr VazorRecordPiece WholeRecord{0, 0, Width, 0};
constexpr ULONG AllLayers = 0xFF;

// None of these is white, because white is the transparent colour when a cached layer is composed
// with the white key.
constexpr COLORREF Grey = RGB(128, 128, 128);
constexpr COLORREF Blue = RGB(0, 0, 255);
constexpr COLORREF Green = RGB(0, 160, 0);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Yellow = RGB(255, 255, 0);

// The smallest concrete pane: the two overrides satisfy the base and do nothing. Its id of 4 comes
// back as the layer number given to drawers, and the copy constructor is what the cloning test
// exercises.
class TestPane : public ChildPaneBase {
public:
    explicit TestPane(ChildPaneOwner* owner) : ChildPaneBase(4, owner) {}
    TestPane(const TestPane& other) = default;
    HRESULT ResetDrawers(LONG, IUnknown*) override { return S_OK; }
    HRESULT Highlight(ULONG, bool) override { return S_OK; }
};

// Panes made on the heap with their first reference, as a data pane holds them.
template <class Pane>
Pane* Hold(Pane* pane)
{
    pane->AddRef();
    return pane;
}

// The pane looks after the drawer from here on: the tests release none themselves, and the
// returned pointer is good only while the pane holds the drawer.
FillDrawer* Add(ChildPaneBase& pane, FillDrawer* drawer, ULONG layerFlags = 0, BYTE alpha = 255)
{
    pane.AddDrawer(layerFlags, drawer, alpha);
    return drawer;
}

// Kind words 1, 513 and 1026 fall in layers 0, 2 and 4 (513 / 256 = 2). The fills are nested, rows
// 0 to 29, 5 to 19 and 10 to 14, so row 2 has the grid alone, row 7 grid and trace, and row 12 all
// three. The order starts sorted because next_permutation then visits all six orders.
TEST(ChildPane, PaintsTheLayersInKindWordOrderWhateverTheOrderOfAddition)
{
    const std::array<ULONG, 3> kinds{GridKindWord, TraceKindWord, EventsKindWord};
    std::array<int, 3> order{0, 1, 2};
    do {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
        TestOwner owner;
        TestPane* pane = Hold(new TestPane(&owner));
        pane->SetPaneRect(0, {}, Area);
        for (const int which : order) {
            const COLORREF colours[] = {Grey, Blue, Red};
            const int tops[] = {0, 5, 10};
            const int bottoms[] = {Height, 20, 15};
            Add(*pane, new FillDrawer(kinds[which], colours[which], tops[which], bottoms[which]));
        }
        Canvas canvas(Width, Height);
        ASSERT_EQ(pane->Paint(canvas.dc(), WholeRecord, Everything, 0, AllLayers), S_OK);
        EXPECT_EQ(canvas.at(20, 2), Grey);
        EXPECT_EQ(canvas.at(20, 7), Blue) << "the trace over the grid";
        EXPECT_EQ(canvas.at(20, 12), Red) << "the events over the trace";
        // A count of 0 shows that neither drawers nor painting left a reference on the pane.
        EXPECT_EQ(pane->Release(), 0u);
    } while (std::next_permutation(order.begin(), order.end()));
}

// The two traces cover the same rows, and the grid and events added between them must not disturb
// their order. Both colour orders are run, so the outcome cannot hang on the colour. The events
// start at row 20 to leave the tested row 5 to the traces.
TEST(ChildPane, DrawersOfOneKindWordKeepTheOrderOfAddition)
{
    for (const bool blueFirst : {true, false}) {
        TestOwner owner;
        TestPane* pane = Hold(new TestPane(&owner));
        pane->SetPaneRect(0, {}, Area);
        const COLORREF first = blueFirst ? Blue : Green;
        const COLORREF second = blueFirst ? Green : Blue;
        Add(*pane, new FillDrawer(TraceKindWord, first, 0, Height));
        Add(*pane, new FillDrawer(GridKindWord, Grey, 0, Height));
        Add(*pane, new FillDrawer(EventsKindWord, Red, 20, Height));
        Add(*pane, new FillDrawer(TraceKindWord, second, 0, Height));
        Canvas canvas(Width, Height);
        pane->Paint(canvas.dc(), WholeRecord, Everything, 0, AllLayers);
        EXPECT_EQ(canvas.at(5, 5), second) << "added last, painted last";
        pane->Release();
    }
}

TEST(ChildPane, GivesEachDrawerTheTimeAxisTheLayerAndTheBounds)
{
    TestOwner owner;
    // Only the pointer's value matters: it is a recognisable address to compare, not a real time
    // axis.
    owner.timeAxis = reinterpret_cast<IVazorTimeAxis*>(&owner);
    TestPane* pane = Hold(new TestPane(&owner));
    const RECT rect{2, 3, 30, 20};
    pane->SetPaneRect(0x55, {}, rect);
    FillDrawer* drawer = Add(*pane, new FillDrawer(TraceKindWord, Blue, 0, 1));
    EXPECT_EQ(drawer->TimeAxis, owner.timeAxis);
    EXPECT_EQ(drawer->Layer, 4) << "the pane id";
    EXPECT_EQ(drawer->Bounds.left, 2);
    EXPECT_EQ(drawer->Bounds.bottom, 20);
    // Kind word 513 belongs to layer 2, whose drawers are the half-open index range [0, 1); a
    // layer without drawers has -1 as its first.
    EXPECT_EQ(pane->Layer(2).FirstDrawer, 0);
    EXPECT_EQ(pane->Layer(2).EndDrawer, 1);
    EXPECT_EQ(pane->Layer(0).FirstDrawer, -1);
    pane->Release();
}

// A layer's dirty state has two parts that move differently: Invalidate widens the span of all
// layers alike, while the dirty flag is set only on the layers it names.
TEST(ChildPane, DirtySpansGrowWithInvalidationAndClearAsTheyArePainted)
{
    TestOwner owner;
    TestPane* pane = Hold(new TestPane(&owner));
    pane->SetPaneRect(0, {}, Area);
    EXPECT_EQ(owner.relayouts, 1);
    for (int layer = 0; layer < PaneLayerCount; ++layer) {
        EXPECT_EQ(pane->Layer(layer).Dirty.left, 0);
        EXPECT_EQ(pane->Layer(layer).Dirty.right, Width);
        EXPECT_NE(pane->Layer(layer).LayerFlags & LayerDirty, 0u) << layer;
    }
    Add(*pane, new FillDrawer(TraceKindWord, Blue, 0, Height));
    Canvas canvas(Width, Height);
    pane->Paint(canvas.dc(), WholeRecord, Everything, 0, AllLayers);
    for (int layer = 0; layer < PaneLayerCount; ++layer) {
        EXPECT_EQ(pane->Layer(layer).Dirty.left, pane->Layer(layer).Dirty.right) << layer;
        EXPECT_EQ(pane->Layer(layer).LayerFlags & LayerDirty, 0u) << layer;
    }
    EXPECT_TRUE(pane->Painted());

    // Layers are named as a half-open range, here 2 to 4. The spans [10, 20) and [30, 35) merge
    // into [10, 35), the clean gap between them included, since a layer keeps just one span.
    pane->Invalidate(10, 20, 2, 5, false);
    pane->Invalidate(30, 35, 2, 5, false);
    for (int layer = 0; layer < PaneLayerCount; ++layer) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(pane->Layer(layer).Dirty.left, 10);
        EXPECT_EQ(pane->Layer(layer).Dirty.right, 35);
        EXPECT_EQ(pane->Layer(layer).Dirty.top, 0);
        EXPECT_EQ(pane->Layer(layer).Dirty.bottom, Height);
        EXPECT_EQ((pane->Layer(layer).LayerFlags & LayerDirty) != 0, layer >= 2 && layer < 5);
    }
    pane->Invalidate(0, Width, 8, 9, false);
    EXPECT_EQ(pane->Layer(0).Dirty.left, 10) << "a first layer of 8 without all does nothing";
    EXPECT_EQ(pane->Layer(7).Dirty.right, 35);
    // With -1 the end layer 0 has no effect: all layers are flagged, and [10, 35) joined with [36,
    // 38) becomes [10, 38).
    pane->Invalidate(36, 38, -1, 0, false);
    EXPECT_NE(pane->Layer(0).LayerFlags & LayerDirty, 0u) << "a negative first layer is all";
    EXPECT_EQ(pane->Layer(0).Dirty.right, 38);

    // Painted record by record: the span comes clean with the last piece.
    const int drawn = dynamic_cast<FillDrawer*>(pane->Drawer(0))->draws;
    // The piece covers columns [0, 20), so of the dirty [10, 38) the part [20, 38) remains and the
    // flag stays. The next piece starts at column 20 with position 20 and takes the rest.
    pane->Paint(canvas.dc(), {0, 0, 20, 0}, Everything, 0, AllLayers);
    EXPECT_EQ(pane->Layer(2).Dirty.left, 20);
    EXPECT_EQ(pane->Layer(2).Dirty.right, 38);
    EXPECT_NE(pane->Layer(2).LayerFlags & LayerDirty, 0u);
    pane->Paint(canvas.dc(), {1, 20, Width, 20}, Everything, 0, AllLayers);
    EXPECT_EQ(pane->Layer(2).Dirty.left, pane->Layer(2).Dirty.right);
    EXPECT_EQ(pane->Layer(2).LayerFlags & LayerDirty, 0u);
    EXPECT_EQ(dynamic_cast<FillDrawer*>(pane->Drawer(0))->draws, drawn + 2);
    pane->Release();
}

// The owner renders layered: the grid is composed opaque, the trace with white as the
// transparent colour, and an overlay is blended at its alpha.
TEST(ChildPane, ComposesCachedLayersOpaqueWhiteKeyedAndBlended)
{
    // The owner must be layered before drawers are added: the grid is then cached although Add was
    // given no flags for it.
    TestOwner owner;
    owner.layered = true;
    TestPane* pane = Hold(new TestPane(&owner));
    pane->SetPaneRect(0, {}, Area);
    Add(*pane, new FillDrawer(GridKindWord, Grey, 0, Height));
    Add(*pane, new FillDrawer(TraceKindWord, Blue, 5, 10), LayerCached);
    EXPECT_EQ(pane->Layer(0).LayerFlags & (LayerCached | LayerWhiteKey), LayerCached);
    EXPECT_EQ(pane->Layer(2).LayerFlags & (LayerCached | LayerWhiteKey),
              LayerCached | LayerWhiteKey);
    Canvas canvas(Width, Height);
    pane->Paint(canvas.dc(), WholeRecord, Everything, 0, AllLayers);
    EXPECT_EQ(canvas.at(20, 2), Grey) << "where the trace's bitmap is white the grid stays";
    EXPECT_EQ(canvas.at(20, 7), Blue);

    constexpr BYTE alpha = 128;
    Add(*pane, new FillDrawer(EventsKindWord, Red, 0, Height), LayerCached | LayerOverlay, alpha);
    // An overlay gets no white key: it is blended as a whole at its alpha.
    EXPECT_EQ(pane->Layer(4).LayerFlags & (LayerOverlay | LayerWhiteKey), LayerOverlay);
    // Marks all layers over the full width, so the second painting composes grid, trace and
    // overlay anew.
    pane->Invalidate(0, Width, 0, PaneLayerCount, true);
    pane->Paint(canvas.dc(), WholeRecord, Everything, 0, AllLayers);
    // Red at 128 over grey 128 gives a red part of 128 + 128 * 127 / 255, about 191.7, and about
    // 63.7 for green and blue. The tolerance of 1 leaves room for the system's rounding.
    const auto blend = [](int over, int under) { return over * alpha / 255.0 + under * (255 - alpha) / 255.0; };
    for (const auto& [row, under] : {std::pair{2, Grey}, std::pair{7, Blue}}) {
        const COLORREF got = canvas.at(20, row);
        EXPECT_NEAR(GetRValue(got), blend(GetRValue(Red), GetRValue(under)), 1.0) << row;
        EXPECT_NEAR(GetGValue(got), blend(GetGValue(Red), GetGValue(under)), 1.0) << row;
        EXPECT_NEAR(GetBValue(got), blend(GetBValue(Red), GetBValue(under)), 1.0) << row;
    }
    pane->Release();
}

// A failed compose leaves Paint as an XVSK exception, not as a returned HRESULT, so callers must
// be ready for both.
TEST(ChildPane, AFailedTransparentComposeRaisesTheSystemError)
{
    TestOwner owner;
    owner.layered = true;
    TestPane* pane = Hold(new TestPane(&owner));
    pane->SetPaneRect(0, {}, Area);
    Add(*pane, new FillDrawer(TraceKindWord, Blue, 5, 10), LayerCached);
    // No target to compose onto: the system refuses the handle.
    try {
        pane->Paint(nullptr, WholeRecord, Everything, 0, AllLayers);
        ADD_FAILURE() << "no exception";
    } catch (const XVSK& error) {
        // The code is the Win32 error packed as an HRESULT: ERROR_INVALID_HANDLE is 6, giving
        // 0x80070006.
        EXPECT_EQ(static_cast<ULONG>(error.Code()), 0x80070000u | (ERROR_INVALID_HANDLE & 0xFFFF));
    }
    pane->Release();
}

// Colours each column by the record position it shows, in runs of five.
class PositionDrawer : public FillDrawer {
public:
    PositionDrawer() : FillDrawer(TraceKindWord, 0, 0, Height) {}
    HRESULT Draw(HDC dc, LONGLONG x0, LONGLONG, LONGLONG first, LONG, const VazorRecordPiece*,
                 ULONG, const RECT* update) override
    {
        ++draws;
        // Paints just the update span, not the margins around it, so pixels outside it can come
        // only from the moved bitmap. Column x shows position first + (x - x0): with x0 0 and
        // first 7, column 3 shows position 10 and is blue, column 8 shows 15 and is yellow.
        for (LONG x = update->left; x < update->right; ++x) {
            const RECT column{x, 0, x + 1, Height};
            const HBRUSH brush = CreateSolidBrush(Colour(first + (x - x0)));
            FillRect(dc, &column, brush);
            DeleteObject(brush);
        }
        return S_OK;
    }
    // The colours repeat every 10 positions. Division truncates toward zero, so the runs are even
    // only from position 0 up, where the test stays.
    static COLORREF Colour(LONGLONG position) { return position / 5 % 2 == 0 ? Blue : Yellow; }
};

TEST(ChildPane, ScrollingMovesTheLayerBitmapsAndRedrawsOnlyTheUncoveredStrip)
{
    TestOwner owner;
    owner.layered = true;
    TestPane* pane = Hold(new TestPane(&owner));
    pane->SetPaneRect(0, {}, Area);
    auto* drawer = new PositionDrawer;
    pane->AddDrawer(LayerCached, drawer, 255);
    Canvas target(Width, Height);
    pane->Paint(target.dc(), WholeRecord, Everything, 0, AllLayers);
    const int drawn = drawer->draws;

    // 7 is no multiple of the colour period of 10, so a picture that was not moved would show
    // wrong colours.
    constexpr int Shift = 7;
    // A negative shift moves the picture left: columns 7 to 39 land on 0 to 32, and [33, 40) is
    // left to be drawn.
    pane->Scroll(-Shift, 0, Width);
    EXPECT_EQ(pane->Layer(2).Dirty.left, Width - Shift) << "the uncovered strip";
    EXPECT_EQ(pane->Layer(2).Dirty.right, Width);
    EXPECT_EQ(owner.repaints.size(), 1u);
    // The view now starts 7 positions further on.
    pane->Paint(target.dc(), {0, 0, Width, Shift}, Everything, 0, AllLayers);
    // One more Draw call is enough for the strip; the other 33 columns come from the moved bitmap.
    EXPECT_EQ(drawer->draws, drawn + 1);
    Canvas buffered(Width, Height);
    ASSERT_EQ(pane->PaintBuffered(buffered.dc()), S_OK);
    for (int x = 0; x < Width; ++x)
        ASSERT_EQ(buffered.at(x, 10), PositionDrawer::Colour(x + Shift)) << x;
    EXPECT_EQ(buffered.at(10, 0), RGB(0, 0, 0)) << "the separator line";
    pane->Release();
}

// The `destroyed` counter is shared by the three drawers and their clones, so its running total
// shows when each is really freed: 3 clones, then 1, 1 and 1 originals, 6 in all.
TEST(ChildPane, RemovesDrawersByRequirementAndChannelAndClonesThem)
{
    int destroyed = 0;
    TestOwner owner;
    TestPane* pane = Hold(new TestPane(&owner));
    pane->SetPaneRect(0, {}, Area);
    Add(*pane, new FillDrawer(GridKindWord, Grey, 0, 1, &destroyed, GridRequirement));
    Add(*pane, new FillDrawer(TraceKindWord, Blue, 0, 1, &destroyed, TraceRequirement));
    FillDrawer* events = new FillDrawer(EventsKindWord, Red, 0, 1, &destroyed, EventsRequirement);
    // A secondary channel of its own lets the later call pick out the events by channel.
    events->Secondary = {5, 4};
    Add(*pane, events);

    TestPane* copy = Hold(new TestPane(*pane));
    ASSERT_EQ(copy->DrawerCount(), 3);
    for (int at = 0; at < 3; ++at) EXPECT_NE(copy->Drawer(at), pane->Drawer(at));
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(destroyed, 3) << "the clones go with the copy";

    // Selects by mode bits, the channel being unset. TraceRequirement 0x60000000 contains
    // 0x20000000; the grid's 0x80000000 and the events' 0x40000000 do not.
    pane->RemoveDrawers(SkipWhenNoUpdate, UnsetChannelIndex, 0);
    EXPECT_EQ(pane->DrawerCount(), 2) << "only the trace's mode has bit 29";
    EXPECT_EQ(destroyed, 4);
    // With no mode bits the channel decides: index 5 and kind 4 match the events' secondary
    // channel, and their layer goes back to a first drawer of -1.
    pane->RemoveDrawers(0, 5, 4);
    EXPECT_EQ(pane->DrawerCount(), 1) << "the events of channel (5, 4)";
    EXPECT_EQ(pane->Layer(4).FirstDrawer, -1);
    pane->RemoveDrawers(0, UnsetChannelIndex, HostChannelKind);
    EXPECT_EQ(pane->DrawerCount(), 0);
    EXPECT_EQ(destroyed, 6);
    pane->Release();
}

}  // namespace
