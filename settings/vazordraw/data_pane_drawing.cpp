// The data pane's layout and drawing: where the lanes, the time scale and the scroll bar go,
// and the walk over the records under the columns to be drawn.

#include <algorithm>

#include "platform/win32/system_metrics.h"
#include "settings/vazordraw/data_pane.h"

namespace VazorDraw {
namespace {

// Divides the client area among lanes, time scale and scroll bar, and draws the records under the
// visible columns. A size change runs from SetClientSize through DefaultLaneLayout to PlaceLanes,
// which also places the time scale; the scroll bar follows, as it hangs below the scale.
// Invalidation marks layers in the child panes and requests a repaint. Paint then goes through
// DrawRange to WalkRecords, which cuts the column range into one piece per record and hands each
// piece to the panes. The shared RightEdge ties columns to pixels throughout.
constexpr ULONG RedrawReset = 0x40000000;
constexpr ULONG LayerNotShown = 0x00400000;

// An inverted rectangle counts as empty too, which lets callers pass the result of a subtraction
// without checking it.
bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

}  // namespace

// Below the strip a window keeps above the data (its sampling bar), which scrolling leaves alone.
RECT DataPane::DataArea() const
{
    return {MarginWidth(), TopStripHeight(), ClientWidth - MarginWidth(), m_timeScale->DrawRect().bottom};
}

// The order matters. The size is stored first because the later steps read it; the lanes come
// before the scroll bar because placing them also places the time scale, whose bottom edge is the
// scroll bar's top; the scroll bar's range comes last.
void DataPane::SetClientSize(LONG width, LONG height)
{
    ClientSizeKnown = true;
    ClientWidth = width;
    ClientHeight = height;
    ScrollRemainder = DataWidth();
    DefaultLaneLayout();
    PlaceScrollBar();
    Relayout();
    UpdateScrollBar();
}

LONG DataPane::ScaleHeight() const
{
    // Without controls the scale takes no height, so LanesBottom falls on ScaleBottom and the
    // lanes gain the space.
    return (Flags & PaneNoControls) != 0 ? 0 : m_timeScale->PreferredHeight();
}

// The time scale's band at the bottom, above the scroll bar's strip.
LONG DataPane::ScaleBottom() const
{
    LONG strip = m_scrollBar ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    // The zoom bar shares the strip: it takes the height its text needs.
    if (m_scrollBar && m_zoomControl) {
        // The taller of the two decides: a scroll bar of 17 pixels beside a zoom bar of 20 makes a
        // strip of 20.
        SIZE zoom{0, 0};
        m_zoomControl->GetDesiredSize(&zoom);
        strip = std::max(strip, zoom.cy);
    }
    // A client lower than the strip gives 0 and not a negative edge, which would turn the
    // rectangles above upside down.
    return std::max<LONG>(ClientHeight - strip, 0);
}

LONG DataPane::LanesBottom() const { return std::max<LONG>(ScaleBottom() - ScaleHeight(), 0); }

void DataPane::PlaceTimeScale()
{
    m_timeScale->SetPaneRect(Flags, {0, 0},
                             {MarginWidth(), LanesBottom(), ClientWidth - MarginWidth(),
                              ScaleBottom()});
}

// Saved tops and heights are used when both lists have exactly one entry per lane. Otherwise the
// lanes share the space evenly, each with a margin above and below. Without lanes PlaceLanes still
// runs, with empty lists, because it places the time scale.
void DataPane::DefaultLaneLayout()
{
    const int lanes = ChannelPaneCount();
    if (lanes > 0 && SavedLaneTops.size() == static_cast<std::size_t>(lanes) &&
        SavedLaneHeights.size() == static_cast<std::size_t>(lanes)) {
        PlaceLanes(SavedLaneTops, SavedLaneHeights);
        return;
    }
    const LONG m = MarginWidth();
    const LONG bottom = LanesBottom();
    std::vector<int> tops, heights;
    if (lanes > 0) {
        // Without room a lane is empty, never of a negative height.
        const LONG top = TopStripHeight();
        // With the bottom at 400, no top strip, a margin of 10 and two lanes, each height is (400
        // - 40) / 2 = 180 and the tops are 10 and 210. Adding 0.5 rounds to the nearest pixel.
        const auto height = std::max(
            static_cast<int>(static_cast<double>(bottom - top - 2 * m * lanes) / lanes + 0.5), 0);
        for (int lane = 0; lane < lanes; ++lane) {
            tops.push_back(top + m + lane * (height + 2 * m));
            heights.push_back(height);
        }
    }
    PlaceLanes(tops, heights);
}

// The layout is saved as well as applied, so that the next SetClientSize restores it in place of
// the even one. The values are pixels and are not scaled to a new client size.
HRESULT DataPane::SetLaneRects(const std::vector<int>& tops, const std::vector<int>& heights)
{
    SavedLaneTops = tops;
    SavedLaneHeights = heights;
    PlaceLanes(tops, heights);
    return S_OK;
}

// Fits the wanted tops and heights into the space above the time scale. Lanes beyond the shorter
// of the two lists keep their rectangles. A height of 0 keeps the last lane empty, where any other
// height stretches it to the bottom.
void DataPane::PlaceLanes(const std::vector<int>& tops, const std::vector<int>& heights)
{
    {
        const PaneLock lock(m_lock);
        const LONG m = MarginWidth();
        const LONG bottom = LanesBottom();
        const int count = static_cast<int>(std::min(tops.size(), heights.size()));
        for (int lane = 0; lane < std::min(count, ChannelPaneCount()); ++lane) {
            ChannelPane& pane = *Lane(lane);
            // Lanes stay above the time scale, however small the client.
            const LONG top = std::min<LONG>(tops[static_cast<std::size_t>(lane)], bottom);
            // With the lanes' bottom at 300, a top of 250 and a height of 100 end at 300.
            LONG end = std::clamp<LONG>(top + heights[static_cast<std::size_t>(lane)], top, bottom);
            // The last lane reaches down to the time scale.
            if (lane == ChannelPaneCount() - 1)
                end = heights[static_cast<std::size_t>(lane)] == 0 ? top
                                                                   : std::max(bottom - m, top);
            // Read before SetRect replaces the rectangle. The hook below runs just for a lane that
            // has grown taller, since such a lane has rows that were not drawn before.
            const LONG before = pane.DrawRect().bottom - pane.DrawRect().top;
            const RECT rect{m, top, ClientWidth - m, end};
            pane.SetRect(rect, ValueAxisWidth(), 0);
            if (end > top && end - top > before) LaneRepaintHook(rect, true);
        }
        PlaceTimeScale();
        // Left for the next ProcessPendingChanges. This is the bit on which Invalidate calls
        // ReestablishRange.
        PendingChanges |= 0x80000000;
    }
    // Requested after the block has given up this method's hold on the lock.
    RepaintRect(ClientRect());
}

// Needs the time scale in its final place. The zoom bar sits at the right: a margin of 10, a data
// width of 780 and a zoom bar of 100 put the scroll bar at 10 to 690 and the zoom bar at 690 to
// 790. Without a zoom bar its width stays 0 and the scroll bar takes the full width.
void DataPane::PlaceScrollBar()
{
    if (!m_scrollBar) return;
    SIZE zoom{0, 0};
    if (m_zoomControl) m_zoomControl->GetDesiredSize(&zoom);
    const LONG top = m_timeScale->DrawRect().bottom;
    const LONG left = MarginWidth();
    // In a client narrower than the zoom bar the scroll bar shrinks to nothing and does not turn
    // inside out.
    const LONG right = std::max(left, left + DataWidth() - zoom.cx);
    m_scrollBar->MoveWindow({left, top, right, ClientHeight});
    if (m_zoomControl) m_zoomControl->MoveWindow({right, top, right + zoom.cx, ClientHeight});
}

// Moves nothing, in spite of its name: it marks each layer of the time scale and the lanes as out
// of date and asks for new drawing. The rectangles must already be right.
void DataPane::Relayout()
{
    const PaneLock lock(m_lock);
    const RECT& scale = m_timeScale->DrawRect();
    m_timeScale->Invalidate(scale.left, scale.right, 0, PaneLayerCount, true);
    RepaintRect(scale);
    for (const auto& lane : m_lanes) {
        const RECT& rect = lane->DrawRect();
        lane->Invalidate(rect.left, rect.right, 0, PaneLayerCount, true);
        LaneRepaintHook(rect, false);
    }
}

// The distances are ignored and the area is repainted whole, which gives the right picture without
// moving any pixels.
void DataPane::ScrollWindow(int, int, const RECT& rect) { RepaintRect(rect); }

void DataPane::SetDirtyEverywhere()
{
    ForEachPane([](ChildPaneBase& pane) {
        pane.Invalidate(pane.DrawRect().left, pane.DrawRect().right, 0, PaneLayerCount, true);
    });
    RepaintRect(ClientRect());
}

void DataPane::CommitLayers()
{
    if (!LayersDirty) return;
    // Cleared before the hooks run, so a layer changed from within a hook is kept for the next
    // call.
    LayersDirty = false;
    for (const auto& lane : m_lanes) LaneRepaintHook(lane->DrawRect(), false);
}

// The whole mask goes to the panes' drawers first and to the interactive objects last. In between,
// InvalidateAll bits mark each layer, and the top bit has the range worked out anew.
void DataPane::Invalidate(ULONG mask)
{
    ForEachPane([&](ChildPaneBase& pane) { pane.ForwardInvalidate(mask); });
    if ((mask & InvalidateAll) != 0) SetDirtyEverywhere();
    RepaintRect(ClientRect());
    UpdateScrollBar();
    if ((mask & 0x80000000) != 0) ReestablishRange();
    TellObjects(IVazorInteractiveObject::Invalidated, mask);
}

void DataPane::ProcessPendingChanges()
{
    ULONG mask = PendingChanges;
    // Taken and cleared before anything acts on it. A change posted while Invalidate runs then
    // waits for the next pass and is not lost.
    PendingChanges = 0;
    ULONG timeline = 0;
    if (m_timeline && SUCCEEDED(m_timeline->TakePendingChanges(&timeline))) mask |= timeline;
    if ((mask & InvalidateAll) != 0) Invalidate(mask);
}

// Gives the lane's index, -1 for the time scale, or NoLane for the margins and the gaps between
// lanes. The right and bottom edges belong to the outside.
LONG DataPane::LaneHitTest(POINT point) const
{
    const LONG m = MarginWidth();
    if (point.x < m || point.x >= ClientWidth - m || point.y < 0 || point.y >= ClientHeight)
        return NoLane;
    if (m_timeScale->ContainsPoint(point)) return -1;
    for (int lane = 0; lane < ChannelPaneCount(); ++lane)
        if (Lane(lane)->ContainsPoint(point)) return lane;
    return NoLane;
}

void DataPane::FillBackgrounds(HDC dc, const RECT& clip)
{
    COLORREF colour = Background;
    GetBackgroundColour(&colour);
    const HBRUSH brush = CreateSolidBrush(colour);
    const auto fill = [&](ChildPaneBase& pane) {
        RECT area{};
        if (!IntersectRect(&area, &pane.DrawRect(), &clip)) return;
        // When the panes own their backgrounds, one without drawers is left unfilled, and the
        // others are marked as painted here because this fill is their drawing.
        if (OwnBackgroundMode()) {
            if (pane.DrawerCount() == 0) return;
            pane.CommitPainted();
        }
        FillRect(dc, &area, brush);
    };
    ForEachPane(fill);
    // Without lanes no pane covers the space above the time scale, so it is filled directly.
    if (m_lanes.empty()) {
        RECT area{};
        const RECT lanes{MarginWidth(), 0, ClientWidth - MarginWidth(), LanesBottom()};
        if (IntersectRect(&area, &lanes, &clip)) FillRect(dc, &area, brush);
    }
    // The brush is a GDI object owned by this method and would leak with each call otherwise.
    DeleteObject(brush);
}

// Covers the columns from first up to but not including last. With records at columns 0 to 100 and
// 100 to 150, a walk from 80 to 200 gives the piece 80 to 100 with offset 80, then 100 to 200 with
// offset 0. False means there was no timeline or no record to start from; true does not promise
// that anything was painted.
bool DataPane::WalkRecords(LONGLONG first, LONGLONG last,
                           const std::function<void(const VazorRecordPiece&)>& paint)
{
    LONG record = -1;
    LONGLONG offset = 0;
    if (!m_timeline) return false;
    m_timeline->Locate(first, &record, &offset);
    if (record < 0) return false;
    while (record >= 0 && first < last) {
        VazorRecordInfo info;
        if (FAILED(m_timeline->GetRecordInfo(record, &info))) break;
        // Still negative if there is no further record, which both marks this one as the last and
        // ends the loop.
        LONG next = -1;
        m_timeline->NextRecord(record, &next);
        const LONGLONG start = std::max(info.startColumn, first);
        // The last record runs on to the right: what is yet to come is drawn there.
        const LONGLONG end = next < 0 ? last : std::min(info.startColumn + info.columns, last);
        if (end > start)
            paint({record, static_cast<LONG>(PixelOfPosition(start)),
                   static_cast<LONG>(PixelOfPosition(end)), start - info.startColumn});
        // Moves forward or stays put, so a record without columns cannot send the walk back.
        first = std::max(first, end);
        record = next;
    }
    return true;
}

// Draws the columns between two pixels and then settles the panes' painted state. Where the walk
// finds no record at all, the background is filled and nothing is committed.
void DataPane::DrawRange(HDC dc, const RECT& rect, LONGLONG x0, LONGLONG x1)
{
    if (IsEmpty(rect)) return;
    LONGLONG first = PositionOfPixel(x0);
    const LONGLONG last = PositionOfPixel(x1);
    if (first < 0) {
        // Subtracting a negative number moves the start right to column 0: with first at -50, x0
        // goes from 10 to 60. The 50 pixels passed over get plain background further down.
        x0 -= first;
        first = 0;
    }
    const RECT update{static_cast<LONG>(std::clamp<LONGLONG>(x0, rect.left, rect.right)), rect.top,
                      rect.right, rect.bottom};
    ULONG flags = RecordWalked | RecordFirstDrawn | ExtraRecordFlags |
                  (OwnBackgroundMode() ? RecordOwnBackground : 0);
    // The flags are captured by reference, so RecordFirstDrawn reaches the panes with the first
    // piece and is gone for the following ones.
    const bool walked = !m_lanes.empty() && WalkRecords(first, last, [&](const VazorRecordPiece& piece) {
        ForEachPane([&](ChildPaneBase& pane) { pane.Paint(dc, piece, update, flags, 0xFF); });
        flags &= ~RecordFirstDrawn;
    });
    if (!walked) {
        FillBackgrounds(dc, rect);
        return;
    }
    // Columns before the data show none.
    if (update.left > rect.left) FillBackgrounds(dc, {rect.left, rect.top, update.left, rect.bottom});
    if (m_timeScale->Painted()) m_timeScale->CommitPainted();
    if (!Online)
        for (int at = 0; at < m_timeScale->DrawerCount(); ++at) m_timeScale->Drawer(at)->DropSource();
    for (const auto& lane : m_lanes) {
        // A lane that drew nothing keeps its painted state and its drawers' sources, unless
        // RedrawReset is set, which can come in through ExtraRecordFlags.
        if (!lane->Painted() && (flags & RedrawReset) == 0) continue;
        lane->CommitPainted();
        for (int at = 0; at < lane->DrawerCount(); ++at) lane->Drawer(at)->DropSource();
    }
}

void DataPane::Paint(HDC dc, const RECT& rect, bool)
{
    if (!PaintingEnabled || IsEmpty(rect)) return;
    // Objects get one call before the data is drawn and one after it, so what they draw in Paint
    // lies on top.
    for (auto& [key, object] : m_objects) object->PrePaint(dc);
    // The target keeps nothing of what was drawn before: every layer is drawn again there.
    ForEachPane([&](ChildPaneBase& pane) {
        pane.Invalidate(rect.left, rect.right, 0, PaneLayerCount, true);
    });
    DrawRange(dc, rect, rect.left, rect.right);
    for (auto& [key, object] : m_objects) object->Paint(dc, &rect);
}

// Redraws one layer across the visible columns. Layer 0 stands for the buffered picture, and there
// a negative channel means the time scale; for the other layers it means the lanes from the first
// on.
void DataPane::RedrawLayer(ULONG layerId, bool flag, ULONG recordFlags, HDC dc, LONG channel,
                           bool reset)
{
    const PaneLock lock(m_lock);
    const LONG m = MarginWidth();
    // The view may begin left of column 0 when there is little data, and no record lies there.
    const LONGLONG first = std::max<LONGLONG>(PositionOfPixel(m), 0);
    const LONGLONG last = PositionOfPixel(ClientWidth - m);
    if (OwnBackgroundMode() && dc == nullptr) recordFlags |= RecordOwnBackground;
    if (!flag) recordFlags |= LayerNotShown;
    const int layer = static_cast<int>(layerId / 256);
    if (layer == 0) {
        if (channel < 0)
            m_timeScale->PaintBuffered(dc);
        else if (ChannelPane* lane = Lane(channel))
            lane->PaintBuffered(dc);
        return;
    }
    if (layer >= PaneLayerCount) return;
    WalkRecords(first, last, [&](const VazorRecordPiece& piece) {
        for (int lane = channel < 0 ? 0 : channel; lane < ChannelPaneCount(); ++lane) {
            ChannelPane& pane = *Lane(lane);
            const RECT& area = pane.DrawRect();
            if (reset) pane.Invalidate(area.left, area.right, layer, layer + 1, false);
            // The last argument has one bit per layer, so layer 3 is passed as 8. DrawRange passes
            // 0xFF for the lowest eight.
            pane.Paint(dc, piece, area, recordFlags, 1u << layer);
        }
    });
}

void DataPane::PaintBuffered(HDC dc)
{
    ForEachPane([&](ChildPaneBase& pane) { pane.PaintBuffered(dc); });
}

}  // namespace VazorDraw
