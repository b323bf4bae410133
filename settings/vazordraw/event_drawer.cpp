/*
 * Draws a dotted line and a round marker for each event that falls in a span of pixel columns.
 * Draw turns the span into record positions, goes on with the kept enumeration or fetches a new
 * one, and lets the time axis place the events that NextEvent takes from batches; DrawEvent then
 * paints them. SetPane and SetTimeAxis must have supplied positions, data source and axis, or Draw
 * answers S_FALSE. DropEvents resets the enumeration and its place together, so that no batch
 * outlives the source it came from.
 */
#include "settings/vazordraw/event_drawer.h"

#include <algorithm>
#include <cmath>

#include "host/com_helpers.h"
#include "host/host_getters.h"
#include "settings/vazordraw/dc_font_selector.h"
#include "settings/vazordraw/time_axis.h"

namespace VazorDraw {
namespace {

constexpr ULONG EventsFromSpan = 0x80000000;
// The end asked for lies beyond the span, so that one enumeration can serve the spans that follow
// it.
constexpr LONGLONG ToTheEnd = 0x7FFFFFFF;
// The margin the drawer needs either side of an event: half a marker and more.
constexpr LONG EventMargin = 10;
constexpr double MillimetresPerInch = 25.4;

}  // namespace

EventDrawer::EventDrawer(VazorChannel channel)
    : DrawerBase(EventsKindWord, RecordDrawFlags, channel)
{
}

// Only the base state is copied; the copy has no positions, enumeration or event type and fetches
// its own.
EventDrawer::EventDrawer(const EventDrawer& other) : DrawerBase(other) {}

DrawerBase* EventDrawer::MakeCopy(ULONG) const { return new EventDrawer(*this); }

HRESULT EventDrawer::Clone(ULONG flags, IVazorRecordDrawer** copy)
{
    // Stricter than the base, which accepts a null pointer with S_OK.
    if (copy == nullptr) return E_INVALIDARG;
    return DrawerBase::Clone(flags, copy);
}

HRESULT EventDrawer::SetPane(IUnknown* pane)
{
    DrawerBase::SetPane(pane);
    m_positions = MOX::Query<IVazorRecordPositions>(pane, IID_IVazorRecordPositions);
    // Events read so far belong to the former pane's source.
    DropEvents();
    return S_OK;
}

HRESULT EventDrawer::GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC)
{
    if (mode == nullptr || left == nullptr || right == nullptr) return E_POINTER;
    *mode = EventsRequirement;
    *left = *right = EventMargin;
    return S_OK;
}

HRESULT EventDrawer::GetRecords(ULONG, IUnknown** records)
{
    if (records == nullptr) return E_POINTER;
    *records = nullptr;
    return S_FALSE;
}

HRESULT EventDrawer::Invalidate(ULONG)
{
    // What was drawn may change: nothing goes on from the last span.
    m_stoppedAt.reset();
    return S_OK;
}

HRESULT EventDrawer::StartHighlight(ULONG value, USHORT on)
{
    // The base calls Invalidate, which forgets where the last span stopped, so the next Draw
    // fetches its events anew.
    DrawerBase::StartHighlight(value, on);
    m_highlightedEvent = -1;
    return S_OK;
}

HRESULT EventDrawer::GetMarkedPosition(LONGLONG* position)
{
    if (position == nullptr) return E_POINTER;
    if (m_highlightedEvent < 0) return S_FALSE;
    *position = m_highlightedEvent;
    return S_OK;
}

HRESULT EventDrawer::StopHighlight(LONG, LONGLONG)
{
    HighlightActive = false;
    DropEvents();
    return S_OK;
}

HRESULT EventDrawer::DropSource()
{
    DropEvents();
    return S_OK;
}

void EventDrawer::DropEvents()
{
    m_events.Reset();
    m_batchSize = m_batchNext = 0;
    m_eventsEnded = false;
    m_stoppedAt.reset();
    m_stoppingEvent.reset();
}

std::optional<VazorEvent> EventDrawer::NextEvent()
{
    if (m_batchNext == m_batchSize) {
        if (!m_events || m_eventsEnded) return std::nullopt;
        m_batchNext = 0;
        m_batchSize = 0;
        const HRESULT hr = m_events->Next(static_cast<ULONG>(std::size(m_batch)), m_batch, &m_batchSize);
        // Anything but S_OK means that no further batch follows, yet a short batch is still handed
        // out. With 40 events the first call gives 32 and S_OK, the second 8 and S_FALSE; those 8
        // are returned before the end is reported.
        m_eventsEnded = hr != S_OK;
        if (FAILED(hr)) m_batchSize = 0;
        if (m_batchSize == 0) return std::nullopt;
    }
    return m_batch[m_batchNext++];
}

IEventTypeColour* EventDrawer::TypeOf(ULONG kind)
{
    // The kind is remembered before the lookup, so a kind without a type is looked up once and
    // answers null until another kind comes. Kind 0 has no type.
    if (kind == m_typeKind) return m_type.Get();
    m_typeKind = kind;
    m_type.Reset();
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    if (kind != 0 && registry != nullptr &&
        FAILED(registry->GetClassObject(kind, IID_IEventTypeColour,
                                        reinterpret_cast<void**>(m_type.ReleaseAndGetAddressOf()))))
        m_type.Reset();
    return m_type.Get();
}

HRESULT EventDrawer::Draw(HDC dc, LONGLONG x0, LONGLONG x1, LONGLONG first, LONG,
                          const VazorRecordPiece* range, ULONG flags, const RECT*)
{
    if (dc == nullptr || range == nullptr) return E_POINTER;
    if ((flags & DrawAnew) != 0) DropEvents();
    VazorRecordInfo record;
    if (!m_positions || !DataSource || TimeAxis == nullptr ||
        FAILED(m_positions->GetRecordInfo(range->record, &record)))
        return S_FALSE;
    if (first >= record.columns) return S_OK;
    LONGLONG start = 0, end = 0;
    // The span's columns are counted from the record's start: with x0 100, x1 150 and first 30 it
    // covers record columns 30 to 80, the last excluded, and both ends become positions.
    if (FAILED(m_positions->GetFirstPosition(range->record, first, &start)) ||
        FAILED(m_positions->GetFirstPosition(range->record, first + (x1 - x0), &end)))
        return S_FALSE;
    start = std::max<LONGLONG>(start, 0);
    std::optional<VazorEvent> pending;
    // Going on is possible only where this span starts exactly at the last one's end. The event
    // that ended that span was already taken from the batch, so it has to come first here or it
    // would be lost.
    if (m_events && m_stoppedAt == start) {
        pending = m_stoppingEvent;
    } else {
        DropEvents();
        ComPtr<IUnknown> made;
        if (FAILED(DataSource->GetEvents((DrawFlags & ~0xFFu) | (Primary.kind & 0xFFu) | EventsFromSpan,
                                         Primary.index, EventRequest, start, ToTheEnd,
                                         made.ReleaseAndGetAddressOf())))
            return S_FALSE;
        m_events = MOX::Query<IVazorEventEnum>(made.Get(), IID_IVazorEventEnum);
        if (!m_events) return S_FALSE;
    }
    // Cleared once it has been taken over, so that a span that runs out of events leaves none
    // behind for the next.
    m_stoppingEvent.reset();
    // The held event is used once, then the enumeration goes on.
    while (const std::optional<VazorEvent> event = pending ? std::exchange(pending, std::nullopt) : NextEvent()) {
        double x = 0;
        if (FAILED(TimeAxis->TimeToPixel(event->record, event->tick + double{event->fraction}, &x)))
            continue;
        // Spans are half open: with x0 100 and x1 150 an event at 149.9 is drawn in column 149,
        // while one at 150.2 ends the loop and is kept for the span starting at 150. Events the
        // axis cannot place are skipped.
        const double column = std::floor(x);
        if (column < x0) continue;
        if (column >= x1) {
            m_stoppingEvent = event;
            break;
        }
        DrawEvent(dc, static_cast<LONG>(column), event->kind);
    }
    m_stoppedAt = end;
    if ((flags & DrawKeepNothing) != 0) DropEvents();
    return S_OK;
}

void EventDrawer::DrawEvent(HDC dc, LONG x, ULONG kind)
{
    const int perInch = GetDeviceCaps(dc, LOGPIXELSX);
    // The whole number of device pixels for one pixel at 96 per inch: 600 gives 6, and resolutions
    // below 96 give 1 rather than 0.
    const int unit = std::max(1, perInch / 96);
    const LOGBRUSH lineBrush{BS_SOLID, EventLineColour, 0};
    // A display (and a metafile, which says so too) takes the alternate-dot pen.
    const bool raster = (GetDeviceCaps(dc, TECHNOLOGY) & 1) != 0;
    // PS_ALTERNATE exists for cosmetic pens only, and those are one pixel wide; other devices get
    // a geometric pen that grows with the resolution.
    const HPEN line = raster ? ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lineBrush, 0, nullptr)
                             : ExtCreatePen(PS_GEOMETRIC | PS_DOT, static_cast<DWORD>(unit),
                                            &lineBrush, 0, nullptr);
    {
        // The gaps between the dots show what lies under the line: on a long recording a line
        // stands in nearly every column, over the trace.
        const int mode = SetBkMode(dc, TRANSPARENT);
        const VSK::DCFontSelector selected(dc, line);
        MoveToEx(dc, x, Bounds.top, nullptr);
        LineTo(dc, x, Bounds.bottom);
        SetBkMode(dc, mode);
    }
    // The selector's scope has ended by now: GDI does not delete a pen that is still selected into
    // a DC.
    DeleteObject(line);

    const LONG middle = (Bounds.top + Bounds.bottom) / 2;
    const LONG radius = EventMarkerRadius * unit;
    // Ellipse leaves out the right and bottom edges, hence the extra 1: radius 3 gives 7 pixels
    // centred on the line.
    RECT marker{x - radius, middle - radius, x + radius + 1, middle + radius + 1};
    ULONG fill = RGB(255, 255, 255);
    if (IEventTypeColour* type = TypeOf(kind)) {
        type->GetColour(&fill);
        double millimetres = 0.0;
        const double size = SUCCEEDED(type->GetSize(&millimetres))
                                ? millimetres * GetDeviceCaps(dc, LOGPIXELSY) / MillimetresPerInch
                                : 0.0;
        // A type without a usable size keeps the standard marker. Otherwise 2 mm at 96 per inch is
        // 7.56, rounded to 8, and the marker runs from x - 4 to x + 4.
        if (size > 1.0) {
            const auto diameter = static_cast<LONG>(std::lround(size));
            marker = {x - diameter / 2, middle - diameter / 2, x - diameter / 2 + diameter,
                      middle - diameter / 2 + diameter};
        }
    }
    // The unmapped colour stands if the axis does not supply another.
    COLORREF shown = fill;
    TimeAxis->MapColour(fill, &shown);
    const HBRUSH brush = CreateSolidBrush(shown);
    {
        const VSK::DCFontSelector pen(dc, GetStockObject(BLACK_PEN));
        const VSK::DCFontSelector selected(dc, brush);
        Ellipse(dc, marker.left, marker.top, marker.right, marker.bottom);
    }
    DeleteObject(brush);
}

}  // namespace VazorDraw
