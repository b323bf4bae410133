// How the data pane moves along the data: columns and positions, the data source, the
// compression around an anchor, the wheel, the scroll bar and keeping the view in the data.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "host/com_helpers.h"
#include "platform/win32/input.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_position.h"
#include "platform/win32/menus.h"
#include "platform/win32/window.h"
#include "settings/vazordraw/data_pane.h"
#include "settings/vazordraw/zoom_steps.h"

namespace VazorDraw {
namespace {

// Keeps track of which columns are in view and moves the view by changing RightEdge, the column at
// the data area's right end. Scrolling, zooming and jumping to a point each work out a new edge;
// ShiftView applies it where the picture can be shifted, while a new compression redraws
// everything because the columns themselves change meaning. While the pane follows the data, the
// newest column decides the edge. The pane, its timeline and the zoom control must hold the same
// compression, which SetCompressionOnly sees to.
constexpr ULONG KeepTimeline = 0x40000000;
constexpr ULONG AdviseFlags = 0x80000000;
constexpr ULONG NewSourceOnly = 0x8000;
// Windows reports one notch of the wheel as 120.
constexpr int WheelStep = 120;
// Upper bound for wheel events per second, so that a burst cannot throw the view arbitrarily far.
constexpr double WheelRateLimit = 100.0;

// floor(value), for a value that is a quotient of two 64-bit integers.
LONGLONG Floor(const VSK::Rational& value)
{
    LONGLONG quotient = value.Numerator() / value.Denominator();
    // Integer division in C++ cuts towards zero, so -7 / 2 gives -3 and has to go down once more
    // to -4. Exact quotients and positive ones are already right. This relies on a positive
    // denominator.
    if (value.Numerator() % value.Denominator() != 0 && value.Numerator() < 0) --quotient;
    return quotient;
}

}  // namespace

// The pixel at the right margin maps to RightEdge. With a client width of 800, a margin of 10 and
// RightEdge at 5000, pixel 790 is column 5000 and pixel 10 is column 4220. The result is negative
// left of the first column.
LONGLONG DataPane::PositionOfPixel(LONGLONG x) const
{
    return x - (ClientWidth - MarginWidth()) + RightEdge;
}

// The exact inverse of PositionOfPixel. Both hold just for the present RightEdge, so a pixel kept
// across a scroll means another column.
LONGLONG DataPane::PixelOfPosition(LONGLONG position) const
{
    return position - RightEdge + ClientWidth - MarginWidth();
}

std::optional<LONGLONG> DataPane::NewestColumn() const
{
    LONGLONG newest = 0;
    // Success codes other than S_OK count as no newest column too, so callers have one case to
    // handle.
    if (!m_timeline || m_timeline->GetNewestColumn(&newest) != S_OK) return std::nullopt;
    return newest;
}

// The timeline's own ratio comes first. The pane's copy serves while there is no timeline or when
// it fails to answer.
VSK::Rational DataPane::GetCompression() const
{
    if (!m_timeline) return Compression;
    LONGLONG numerator = 0, denominator = 0;
    if (FAILED(m_timeline->GetCompression(&numerator, &denominator))) return Compression;
    return {numerator, denominator};
}

// Without KeepTimeline a new timeline is made over the source and the view goes to startColumn.
// With it the present timeline is given the new source, and edge and compression stay as they are.
// A null source drops the timeline in either case.
HRESULT DataPane::SetDataSource(ULONG flags, IUnknown* source, LONGLONG startColumn)
{
    BlockOpen = false;
    ScrollInProgress = false;
    // The old source is asked through m_source, so this has to happen before m_source is replaced.
    if (const auto old = MOX::Query<IVazorTimelineSource>(m_source.Get(), IID_IVazorTimelineSource))
        old->Unadvise(0, this);
    m_source = ComPtr<IUnknown>(source);
    const auto vazor = MOX::Query<IVazorTimelineSource>(source, IID_IVazorTimelineSource);
    if (source == nullptr) {
        // A timeline over the source let go of would go on showing its data.
        m_timeline.Reset();
        RightEdge = 0;
    } else if ((flags & KeepTimeline) == 0) {
        m_timeline.Reset();
        if (vazor) vazor->CreateTimeline(flags, m_timeline.ReleaseAndGetAddressOf());
        // A new timeline must take over the pane's compression before columns are used, or they
        // would be counted in another unit than RightEdge.
        if (m_timeline) m_timeline->SetCompression(Compression.Numerator(), Compression.Denominator());
        RightEdge = startColumn;
        // Advised last, so that a notification arriving at once finds the new timeline and edge in
        // place.
        if (vazor) vazor->Advise(AdviseFlags, this);
    } else if (m_timeline) {
        m_timeline->SetSource(NewSourceOnly, source);
    }
    ForEachPane([&](ChildPaneBase& pane) { pane.ResetDrawers(-1, &m_drawerLink); });
    // The objects may be handed a null timeline here, after the source has been let go of.
    for (auto& [key, object] : m_objects) object->SetTimeline(m_timeline.Get());
    if ((flags & KeepTimeline) == 0) Invalidate(0xFF000003);
    return S_OK;
}

// Changes the ratio in its three holders but neither RightEdge nor the picture. Callers correct
// the edge and request the repaint, since the old edge counts columns of the old width.
void DataPane::SetCompressionOnly(const VSK::Rational& compression)
{
    if (compression.Numerator() <= 0) return;
    Compression = compression;
    if (m_timeline) m_timeline->SetCompression(compression.Numerator(), compression.Denominator());
    if (m_zoomControl) m_zoomControl->ShowRatio(compression);
}

// Zooms while one column of the window holds still, or with the newest data at the right end when
// following. An unchanged ratio returns early and is not announced.
void DataPane::SetCompression(const VSK::Rational& compression, std::optional<POINT> anchor,
                              bool notify)
{
    if (compression.Numerator() <= 0 || compression == Compression) return;
    {
        const PaneLock lock(m_lock);
        if (Following()) {
            SetCompressionOnly(compression);
            // Asked after the compression was set, because the newest column is counted at the new
            // ratio.
            RightEdge = NewestColumn().value_or(RightEdge);
        } else {
            const VSK::Rational old = Compression;
            // Above 1 when zooming in: going from 10 points per column to 5 gives 2.
            const double k = old.ToDouble() / compression.ToDouble();
            const double middle = ClientWidth / 2.0;
            double column = middle;
            if (anchor) {
                // The high bit of GetAsyncKeyState is set while Ctrl is down. Without Ctrl,
                // zooming in keeps the left end still if the view starts at the first column, or
                // the right end if it shows the newest one; otherwise the middle stays. With Ctrl
                // an object's cursor is used.
                column = anchor->x - (anchor->x - middle) / k;
            } else if ((GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0) {
                const std::optional<LONGLONG> newest = NewestColumn();
                if (k > 1 && RightEdge - DataWidth() <= 0)
                    column = MarginWidth();
                else if (k > 1 && newest && RightEdge >= *newest)
                    column = ClientWidth - MarginWidth();
            } else {
                for (auto& [key, object] : m_objects) {
                    LONGLONG cursor = 0;
                    const HRESULT answer = object->GetCursorColumn(&cursor);
                    // Objects without a cursor are passed over. The first other answer ends the
                    // search, and if it is not S_OK the middle of the data area is used.
                    if (answer == E_NOTIMPL) continue;
                    column = answer == S_OK ? static_cast<double>(PixelOfPosition(cursor))
                                            : MarginWidth() + DataWidth() / 2.0;
                    break;
                }
            }
            const auto anchorColumn = static_cast<LONGLONG>(column + 0.5);
            LONG record = -1;
            LONGLONG offset = 0;
            // Must come before the compression changes, because the offset is counted in columns
            // of the old ratio.
            if (m_timeline) m_timeline->Locate(PositionOfPixel(anchorColumn), &record, &offset);
            SetCompressionOnly(compression);
            VazorRecordInfo info;
            if (record >= 0 && SUCCEEDED(m_timeline->GetRecordInfo(record, &info))) {
                // The data point under the anchor stays there.
                VSK::Rational scaled(offset);
                // Offset 300 at 10 points per column is point 3000, which at 5 points per column
                // is offset 600. Exact fractions keep rounding out of it until the final Floor.
                scaled *= old;
                scaled /= compression;
                // PositionOfPixel solved for RightEdge, so that the scaled column lands on
                // anchorColumn again. The start column was read after the change and is already in
                // new columns.
                RightEdge = info.startColumn + Floor(scaled) - anchorColumn + ClientWidth -
                            MarginWidth();
            }
        }
        SetDirtyEverywhere();
    }
    // Called once this method has released its lock, so the callbacks do not run under it.
    if (notify) AnnouncePosition(ScaleCallback1, ScaleCallback2);
}

// The position is a record and a tick in it. It is ignored while following, and the newest column
// is also the fallback when the position is absent or cannot be converted.
void DataPane::SetCompressionAndPosition(const VSK::Rational& compression,
                                         std::optional<std::pair<LONG, LONGLONG>> at)
{
    if (compression.Numerator() <= 0) return;
    SetCompressionOnly(compression);
    LONGLONG column = 0;
    if (!Following() && at && m_timeline &&
        SUCCEEDED(m_timeline->ColumnOfTick(at->first, at->second, &column)))
        RightEdge = column + (DataWidth() + 1) / 2;
    else
        RightEdge = NewestColumn().value_or(RightEdge);
    Invalidate(InvalidateAll);
}

void DataPane::ZoomStep(bool in)
{
    const std::optional<VSK::Rational> next = in ? ZoomInStep(Compression) : ZoomOutStep(Compression);
    // At the end of the steps there is no next ratio and the view stays. The change is not
    // announced, unlike a preset or the wheel.
    if (next) SetCompression(*next, std::nullopt, false);
}

bool DataPane::PresetChecked(UINT id) const
{
    // Ratios are compared as exact fractions, so no tolerance is needed. A compression between two
    // presets checks neither.
    return m_zoomControl && m_zoomControl->RatioForCommand(id) == Compression;
}

void DataPane::ApplyPreset(UINT id)
{
    if (m_zoomControl) SetCompression(m_zoomControl->RatioForCommand(id), std::nullopt, true);
}

void DataPane::BuildPresetMenu(HMENU menu, UINT first, UINT last) const
{
    if (menu == nullptr || !m_zoomControl) return;
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    // The last id is not included. The old entries are removed first, so the menu can be built
    // again each time it opens.
    for (UINT id = first; id < last; ++id) {
        const VSK::Rational ratio = m_zoomControl->RatioForCommand(id);
        const VSK::String text = m_zoomControl->FormatRatio(ratio.Numerator(), ratio.Denominator());
        AppendMenuW(menu, MF_STRING, id, text.CStr());
    }
}

bool DataPane::Wheel(ULONG keyFlags, int delta, POINT screenPoint)
{
    // Whole notches count: 300 makes two steps, and a movement below 120 is dropped and not saved
    // up.
    const int steps = std::abs(delta) / WheelStep;
    if (steps == 0) return false;
    if ((keyFlags & MK_CONTROL) != 0) {
        if (DisplayMode == DisplayModeFixed) return false;
        const std::optional<VSK::Rational> next =
            delta > 0 ? ZoomInStep(Compression) : ZoomOutStep(Compression);
        // The wheel reports screen coordinates, whereas the zoom anchor is a client pixel. Without
        // a window the point is used as it came.
        POINT point = screenPoint;
        if (Window != nullptr) ScreenToClient(Window, &point);
        if (next) SetCompression(*next, point, true);
    } else if (m_scrollBar && m_scrollBar->IsEnabled()) {
        const DWORD now = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps round to zero.
        const DWORD elapsed = now - m_lastWheelTick;
        // Two wheel events within one tick come as fast as the clock tells.
        const double rate = elapsed == 0 ? WheelRateLimit
                                         : std::clamp(1000.0 / elapsed, 1.0, WheelRateLimit);
        m_lastWheelTick = now;
        // Faster turning scrolls further. One notch 50 milliseconds after the last has a rate of
        // 20 and an amount of 0.625; with a line magnitude of 97 this moves 60 scroll-bar units.
        // After a second or more the rate is 1.
        ScrollBy(delta > 0 ? SB_LINELEFT : SB_LINERIGHT, steps * rate * 0.25 * 0.125);
    }
    return false;
}

// Turns a scroll-bar command into a new right edge. Positions are in units of ScrollGranularity
// columns, as UpdateScrollBar last set them, and stand for the left end of the view. The amount
// scales line and page steps and is cut to whole units.
void DataPane::ScrollBy(WORD code, double amount)
{
    if (!m_scrollBar) return;
    const std::optional<LONGLONG> newest = NewestColumn();
    ScrollInProgress = true;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    m_scrollBar->GetScrollInfo(&info);
    const LONGLONG granularity = ScrollGranularity;
    // The position at which the view's right end reaches the end of the range.
    const LONGLONG last = info.nMax - DataWidth() / granularity;
    const auto steps = [&](int magnitude) { return static_cast<LONGLONG>(magnitude * amount); };
    LONGLONG target = info.nPos;
    switch (code) {
    case SB_LINELEFT: target -= steps(m_scrollBar->GetLineMagnitude()); break;
    case SB_LINERIGHT: target += steps(m_scrollBar->GetLineMagnitude()); break;
    case SB_PAGELEFT: target -= steps(m_scrollBar->GetPageMagnitude()); break;
    case SB_PAGERIGHT: target += steps(m_scrollBar->GetPageMagnitude()); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: target = info.nTrackPos; break;
    case SB_TOP: target = info.nMin; break;
    case SB_BOTTOM: target = last; break;
    // Ends the dragging that SB_THUMBTRACK left marked as in progress further down.
    case SB_ENDSCROLL: EndOfScroll(true); return;
    default: ScrollInProgress = false; return;
    }
    // The lower bound is applied last and so wins when the data is narrower than the view and last
    // falls below it.
    target = std::max<LONGLONG>(std::min(target, last), info.nMin);
    {
        const PaneLock lock(m_lock);
        // Reaching the end switches following on, and moving away from it switches it off.
        if (target >= last) {
            ShowLatest = true;
            if (m_zoomControl) m_zoomControl->SetShowLatestState(true);
        } else if (Following()) {
            SetShowLatestAndTellControls(false);
        }
        m_scrollBar->SetPosition(static_cast<int>(target), code != SB_THUMBTRACK);
        // From the left end in bar units to the right end in columns: position 4220 at granularity
        // 1 and width 780 gives 5000. The newest column limits it, as coarse units could
        // overshoot.
        LONGLONG edge = target * granularity + DataWidth();
        if (newest) edge = std::min(edge, *newest);
        ShiftView(edge - RightEdge);
    }
    if (code != SB_THUMBTRACK) ScrollInProgress = false;
    if (ViewMovedCallback) ViewMovedCallback();
}

void DataPane::UpdateScrollBar()
{
    if (m_scrollBar) {
        const LONGLONG newest = NewestColumn().value_or(0);
        // Keeps positions within the bar's int range. A newest column of 5,000,000,000 gives 2 + 1
        // = 3 columns per unit, so the range ends at 1,666,666,666. Data below 2^31 columns keeps
        // one column per unit.
        ScrollGranularity = newest / (LONGLONG{1} << 31) + 1;
        const LONGLONG granularity = ScrollGranularity;
        const LONGLONG page = DataWidth() / granularity;
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        // The range takes in RightEdge as well, so a view that runs past the newest column still
        // has a valid position.
        info.nMax = static_cast<int>(std::min<LONGLONG>(std::max(newest, RightEdge) / granularity,
                                                        std::numeric_limits<int>::max()));
        info.nPage = static_cast<UINT>(std::max<LONGLONG>(page, 0));
        info.nPos = static_cast<int>(std::max<LONGLONG>((RightEdge - DataWidth()) / granularity, 0));
        m_scrollBar->SetScrollInfo(&info, true);
        // At least 1, so that a very narrow view can still be scrolled by lines.
        m_scrollBar->SetLineMagnitude(static_cast<int>(std::max<LONGLONG>(page / 8, 1)));
        m_scrollBar->SetPageMagnitude(static_cast<int>(std::max<LONGLONG>(page, 1)));
    }
    if (m_zoomControl) m_zoomControl->SetShowLatestState(ShowLatest);
    for (auto& [key, object] : m_objects) object->Refresh();
}

// Brings the edge back into the data after a change of width or data. With a width of 780 and the
// newest column at 5000, an edge of 500 becomes 780; if the newest is 300 the edge becomes 300 and
// the left part stays blank. Without a newest column the edge is at least the width.
void DataPane::ClampRightEdge()
{
    const LONG width = DataWidth();
    ScrollRemainder = width;
    Relayout();
    LONGLONG edge = RightEdge;
    if (const std::optional<LONGLONG> newest = NewestColumn()) {
        edge = std::min(edge, *newest);
        if (edge < width) edge = std::min<LONGLONG>(width, *newest);
    } else if (edge < width) {
        edge = width;
    }
    if (edge != RightEdge) ShiftView(edge - RightEdge);
}

// Positive values move on to later data, so the picture goes left and dx is negative. The edge
// changes first, because the repaint requested here converts columns with it. Scroll bar and range
// are left to the caller.
void DataPane::ShiftView(LONGLONG columns)
{
    if (columns == 0) return;
    RightEdge += columns;
    const LONGLONG limit = ClientWidth;
    // Beyond a full client width nothing of the old picture remains, and the limit also keeps the
    // value within an int: 5,000,000 columns in a client of 800 become -800.
    const auto dx = static_cast<int>(-std::clamp(columns, -limit, limit));
    ScrollWindow(dx, 0, DataArea());
    ForEachPane([&](ChildPaneBase& pane) { pane.Scroll(dx, 0, pane.DrawRect().right - pane.DrawRect().left); });
}

// Placement 0 leaves a visible point alone and centres any other. Placement 2 puts the point at
// the left end, 3 at the right end, and other values centre it. For column 1000 and a width of 780
// the edges are 1780, 1001 and 1390.
void DataPane::ShowPoint(LONGLONG tick, LONG record, int placement)
{
    LONGLONG column = 0;
    if (!m_timeline || FAILED(m_timeline->ColumnOfTick(record, tick, &column))) return;
    const LONG width = DataWidth();
    if (placement == 0 && column >= RightEdge - width && column < RightEdge) return;
    LONGLONG edge = column + (width + 1) / 2;
    if (placement == 2) edge = column + width;
    if (placement == 3) edge = column + 1;
    ShiftView(edge - RightEdge);
    ReestablishRange();
    UpdateScrollBar();
}

void DataPane::ScrollToPoint(LONGLONG tick)
{
    LONGLONG column = 0;
    if (!m_timeline || FAILED(m_timeline->ColumnOfTick(0, tick, &column))) return;
    // The tick belongs to record 0, and its column becomes the right edge, so the view shows what
    // leads up to it.
    ShiftView(column - RightEdge);
    ReestablishRange();
    UpdateScrollBar();
}

void DataPane::SetShowLatest(bool value, bool notify)
{
    // The callback runs before the field changes, so code in it that asks the pane still sees the
    // old state.
    if (notify && value != ShowLatest && FollowingChangedCallback) FollowingChangedCallback(value);
    ShowLatest = value;
}

void DataPane::SetShowLatestAndTellControls(bool value)
{
    if (value != ShowLatest) SetShowLatest(value, true);
    if (m_zoomControl) m_zoomControl->SetShowLatestState(value);
}

// ShowLatest is set directly and ShowLatestCallback tells the owner. The closing call then finds
// the value unchanged, so it updates the zoom control without calling FollowingChangedCallback.
void DataPane::ShowLatestNow()
{
    if (ShowLatestCallback) ShowLatestCallback();
    ShowLatest = true;
    if (const std::optional<LONGLONG> newest = NewestColumn()) ShiftView(*newest - RightEdge);
    UpdateScrollBar();
    SetShowLatestAndTellControls(true);
}

// Gives the record at the right edge and the seconds from its start. An offset of 500 columns at
// 10 points each and 0.001 seconds a point is 5 seconds. Both pointers must be valid.
HRESULT DataPane::LocateRightEdge(LONG* record, double* time)
{
    LONGLONG offset = 0;
    if (!m_timeline || FAILED(m_timeline->Locate(RightEdge, record, &offset)) || *record < 0)
        return E_FAIL;
    VazorRecordInfo info;
    if (FAILED(m_timeline->GetRecordInfo(*record, &info))) return E_FAIL;
    *time = static_cast<double>(offset) * Compression.ToDouble() * info.sampleInterval;
    return S_OK;
}

void DataPane::AnnouncePosition(const PositionCallback& first, const PositionCallback& second)
{
    if (!first && !second) return;
    LONG record = -1;
    double time = 0;
    // The result is not needed: on failure the callbacks still run and hear of the compression,
    // with the time left at 0.
    LocateRightEdge(&record, &time);
    if (first) first(record, time, Compression.ToDouble());
    if (second) second(record, time, Compression.ToDouble());
}

void DataPane::EndOfScroll(bool announce)
{
    // Cleared before the callbacks, so that they find the scroll finished.
    ScrollInProgress = false;
    if (announce) AnnouncePosition(ViewPositionCallback1, ViewPositionCallback2);
}

HRESULT DataPane::GetVisibleRecords(LONG* first, LONG* last)
{
    if (first == nullptr || last == nullptr) return E_POINTER;
    if (!m_timeline) return E_POINTER;
    LONGLONG offset = 0;
    // Columns before 0 hold no record, so the search starts at 0 when the view begins earlier.
    m_timeline->Locate(std::max<LONGLONG>(RightEdge - DataWidth(), 0), first, &offset);
    // RightEdge itself lies just outside the view, so the last visible column is the one before
    // it. Without the subtraction a record that starts at the edge would be counted as visible.
    m_timeline->Locate(RightEdge - 1, last, &offset);
    return S_OK;
}

}  // namespace VazorDraw
