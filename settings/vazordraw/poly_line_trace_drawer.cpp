/*
 * Draws one channel's trace into its record area and remembers which rows the ink covered. Draw
 * decides whether the held point source can go on or MakePointSource must make another, hatches
 * the columns before valid data, and has DrawSegments pull and paint batches of points. KeepInked
 * stores the rows of those points, which HitTestRect later searches. SetPane, SetRange and
 * ApplySettings drop the source, so the next Draw makes one from the new state. SetPane must run
 * before a source can be made, since the compression comes from the pane.
 */
#include "settings/vazordraw/poly_line_trace_drawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "foundation/hsv_color.h"
#include "host/com_helpers.h"
#include "platform/win32/system_colors.h"
#include "settings/vazordraw/data_pane.h"
#include "settings/vazordraw/dc_font_selector.h"
#include "settings/vazordraw/drawing_settings.h"
#include "settings/vazordraw/time_axis.h"
#include "views/data_preview_base.h"
#include "views/trace_palette.h"

namespace VazorDraw {
namespace {

constexpr ULONG UserValueClears = 0x00003000;
constexpr ULONG PointSourceRequest = 0x02000000;
constexpr ULONG PointSourceCleared = 0x20000000;
constexpr ULONG ReadValuesRequest = 0x82000100;
constexpr LONG NoLowerLimit = -1;
constexpr LONG NoUpperLimit = 0x7FFFFFFF;
// Format mode 2 with display mode 1 moves the colour this far toward this grey.
constexpr double LighteningFactor = 50.0 / 180.0;
constexpr int LighteningGrey = 240;
constexpr ULONG LightenedDisplayMode = 1;

// Every segment of a batch is one pair of points.
const std::array<DWORD, TraceBatchPoints / 2>& SegmentCounts()
{
    // 128 twos serve a full batch of 256 points; PolyPolyline reads one count for each segment it
    // draws.
    static const std::array<DWORD, TraceBatchPoints / 2> counts = [] {
        std::array<DWORD, TraceBatchPoints / 2> twos{};
        twos.fill(2);
        return twos;
    }();
    return counts;
}

// The columns before a record's first valid position: 8 x 8 pixels of the button face and
// white in turn. Made once, kept for the process.
HBRUSH HatchBrush()
{
    static const HBRUSH brush = [] {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HBITMAP tile = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (tile == nullptr) return HBRUSH{};
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        // A COLORREF has red in its low byte, a 32-bit DIB has blue there, so the two change
        // places: 0x00112233 becomes 0x00332211.
        const DWORD faceBits = (DWORD{GetRValue(face)} << 16) | (DWORD{GetGValue(face)} << 8) | GetBValue(face);
        auto* pixels = static_cast<DWORD*>(bits);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = (x + y) % 2 == 0 ? faceBits : 0x00FFFFFFu;
        // The pattern brush does not depend on the bitmap once made, so the tile can be deleted at
        // once.
        const HBRUSH made = CreatePatternBrush(tile);
        DeleteObject(tile);
        return made;
    }();
    return brush;
}

}  // namespace

PolyLineTraceDrawer::PolyLineTraceDrawer(VazorChannel channel, ULONG channelSetId,
                                         std::optional<COLORREF> colour)
    : DrawerBase(TraceKindWord, RecordDrawFlags, channel),
      m_colour(colour ? *colour : Tavrin::DataPreviewBase::GetTraceColour(nullptr, channel.index)),
      m_channelSetId(channelSetId)
{
    // Both statics are built on first use; these calls move that work from the first Draw to
    // construction.
    SegmentCounts();
    HatchBrush();
}

// Copies how the trace looks and is scaled, but not the point source, the record positions or the
// inked rows. The copy needs its own SetPane before Draw can make a source.
PolyLineTraceDrawer::PolyLineTraceDrawer(const PolyLineTraceDrawer& other)
    : DrawerBase(other),
      m_valueTransform(other.m_valueTransform),
      m_displayMode(other.m_displayMode),
      m_colour(other.m_colour),
      m_channelSetId(other.m_channelSetId),
      m_penWidth(other.m_penWidth)
{
}

DrawerBase* PolyLineTraceDrawer::MakeCopy(ULONG) const { return new PolyLineTraceDrawer(*this); }

// With UserValue set and a primary kind of 4, DrawFlags of 0x3105 gives 0x0104: bits 12 and 13 go,
// then the low byte is replaced by the kind.
ULONG PolyLineTraceDrawer::SourceFlags() const
{
    const ULONG flags = UserValue != 0 ? DrawFlags & ~UserValueClears : DrawFlags;
    return (flags & ~0xFFu) | (Primary.kind & 0xFFu);
}

// The old source was made with the former pane's compression, so it is dropped together with the
// start column that GetMarkedPosition counts from.
HRESULT PolyLineTraceDrawer::SetPane(IUnknown* pane)
{
    DrawerBase::SetPane(pane);
    m_positions = MOX::Query<IVazorRecordPositions>(pane, IID_IVazorRecordPositions);
    m_pointSource.Reset();
    m_drawnFrom = 0;
    return S_OK;
}

// Asks for one extra column on the left and none on the right. Draw allows for that repeated
// column when it tests whether a source can go on.
HRESULT PolyLineTraceDrawer::GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC)
{
    if (mode == nullptr || left == nullptr || right == nullptr) return E_POINTER;
    *mode = TraceRequirement;
    *left = 1;
    *right = 0;
    return S_OK;
}

HRESULT PolyLineTraceDrawer::HitTest(ULONG setId, LONGLONG position, double* value, ULONG* kind)
{
    if (value == nullptr) return E_POINTER;
    *value = std::numeric_limits<double>::quiet_NaN();
    // The value is already NaN here, so a caller that gets S_FALSE never reads a stale number. The
    // kind is left untouched in that case, and also when the position cannot be resolved to a
    // record.
    if (Primary.index < 0 || setId != m_channelSetId || !DataSource) return S_FALSE;
    if (kind != nullptr) {
        TickPosition at;
        if (SUCCEEDED(DataSource->IndexToPosition(position, &at)))
            DataSource->GetValueKind(SourceFlags(), Primary.index, at.mRecord, kind);
    }
    return DataSource->GetValueAt(SourceFlags(), Primary.index, position, value);
}

HRESULT PolyLineTraceDrawer::HitTestRect(ULONG setId, LONGLONG position, double* value, ULONG* kind,
                                         const RECT* rect)
{
    if (rect == nullptr) return HitTest(setId, position, value, kind);
    if (value == nullptr) return E_POINTER;
    *value = std::numeric_limits<double>::quiet_NaN();
    const LONG from = std::max(rect->left, Bounds.left);
    const LONG to = std::min(rect->right, Bounds.left + static_cast<LONG>(m_inked.size()));
    for (LONG x = from; x < to; ++x) {
        const InkedRows& rows = m_inked[static_cast<std::size_t>(x - Bounds.left)];
        // Inked rows include their bottom, the rectangle does not: ink on rows 40 to 60 is hit by
        // a rectangle from 60 to 70, but not by one from 30 to 40. The value returned is the one
        // at the caller's position, not at the column that matched.
        if (rows.top <= rows.bottom && rows.top < rect->bottom && rows.bottom >= rect->top)
            return HitTest(setId, position, value, kind);
    }
    return S_FALSE;
}

// Takes points in pairs and widens the rows of every column between the two ends, clipped to the
// area. A slanted pair marks its full height in each column it crosses.
void PolyLineTraceDrawer::KeepInked(const POINT* points, ULONG count)
{
    for (ULONG at = 0; at + 1 < count; at += 2) {
        const POINT& a = points[at];
        const POINT& b = points[at + 1];
        const LONG first = std::max(std::min(a.x, b.x), Bounds.left);
        const LONG last = std::min(std::max(a.x, b.x), Bounds.left + static_cast<LONG>(m_inked.size()) - 1);
        for (LONG x = first; x <= last; ++x) {
            InkedRows& rows = m_inked[static_cast<std::size_t>(x - Bounds.left)];
            // An empty entry is {0, -1}; it must be replaced before the merge below, or its 0
            // would pull the top up to row 0.
            if (rows.top > rows.bottom) rows = {std::min(a.y, b.y), std::max(a.y, b.y)};
            rows.top = std::min({rows.top, a.y, b.y});
            rows.bottom = std::max({rows.bottom, a.y, b.y});
        }
    }
}

HRESULT PolyLineTraceDrawer::SetRange(ULONG setId, const VazorValueTransform* range, IUnknown*)
{
    // The set is checked before the pointer, so a null range meant for another set gives S_FALSE,
    // not E_POINTER.
    if (setId != m_channelSetId) return S_FALSE;
    if (range == nullptr) return E_POINTER;
    m_valueTransform = *range;
    m_pointSource.Reset();
    return S_OK;
}

// Drops the source whatever the mask says; while a highlight is active, the pane is first handed
// the drawer's whole bounds for its layer.
HRESULT PolyLineTraceDrawer::Invalidate(ULONG)
{
    if (HighlightActive)
        if (const auto pane = MOX::Query<IDrawerDataPane>(Pane.Get(), IID_IDrawerDataPane))
            pane->SetLayerRect(Layer, KindWord, &Bounds);
    m_pointSource.Reset();
    return S_OK;
}

// Needs the data source, the pane's record positions and a readable compression, else E_FAIL. The
// start column is recorded only once the source is usable, because GetMarkedPosition adds the
// source's extent to it.
HRESULT PolyLineTraceDrawer::MakePointSource(LONG record, LONGLONG first, LONGLONG last)
{
    LONGLONG numerator = 0, denominator = 0;
    if (!DataSource || !m_positions || FAILED(m_positions->GetCompression(&numerator, &denominator)))
        return E_FAIL;
    const VazorPointDisplay display{record, numerator, denominator};
    ComPtr<IUnknown> made;
    const HRESULT hr = DataSource->CreatePointSource(
        (SourceFlags() | PointSourceRequest) & ~PointSourceCleared, Primary.index, first, last,
        NoLowerLimit, NoUpperLimit, &m_valueTransform, &display, made.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    m_pointSource = MOX::Query<IVazorPointSource>(made.Get(), IID_IVazorPointSource);
    if (!m_pointSource) return E_NOINTERFACE;
    m_drawnFrom = first;
    return S_OK;
}

HRESULT PolyLineTraceDrawer::Draw(HDC dc, LONGLONG x0, LONGLONG x1, LONGLONG first, LONG,
                                  const VazorRecordPiece* range, ULONG flags, const RECT*)
{
    if (dc == nullptr || range == nullptr) return E_POINTER;
    if ((flags & DrawAnew) != 0) m_pointSource.Reset();
    // What the span showed before is drawn over.
    const auto width = static_cast<std::size_t>(std::max<LONG>(Bounds.right - Bounds.left, 0));
    // A change of width empties the whole record; otherwise only the columns of this span are
    // emptied below, so ink outside it can still be hit.
    if (m_inked.size() != width) m_inked.assign(width, InkedRows{0, -1});
    for (LONGLONG x = std::max<LONGLONG>(x0, Bounds.left); x < std::min<LONGLONG>(x1, Bounds.right); ++x)
        m_inked[static_cast<std::size_t>(x - Bounds.left)] = InkedRows{0, -1};
    LONGLONG start = first;
    LONGLONG lead = 0;
    // With first at 50, a source for the same record standing at 50 or 51 is kept; at 51, drawing
    // starts one pixel right of x0. From any other position the new points would not line up with
    // the span.
    if (m_pointSource) {
        LONG record = -1;
        LONGLONG position = 0;
        // A source that stopped at the start, or one column after it (the column before the
        // span drawn again), goes on from where it stopped.
        if (FAILED(m_pointSource->GetPosition(&record, &position)) || record != range->record ||
            position < first || position > first + 1)
            m_pointSource.Reset();
        else
            start = position;
    }
    if (!m_pointSource) {
        LONGLONG valid = 0;
        if (TimeAxis != nullptr && TimeAxis->GetFirstValidPosition(range->record, &valid) == S_OK &&
            first < valid)
            lead = valid - first;
        // The hatch covers the record's own columns before its valid data, not those of the
        // record before it that a span may start with.
        const LONGLONG hatchFrom = x0 + std::max<LONGLONG>(0, -first);
        const LONGLONG hatchTo = std::min(x0 + lead, x1);
        if (hatchTo > hatchFrom) {
            const RECT invalid{static_cast<LONG>(hatchFrom), Bounds.top, static_cast<LONG>(hatchTo), Bounds.bottom};
            FillRect(dc, &invalid, HatchBrush());
        }
        start = first + lead;
        if (FAILED(MakePointSource(range->record, start, first + (x1 - x0)))) return S_FALSE;
    }
    const LONGLONG count = x1 - (x0 + (start - first));
    const LONG drawn = count > 0 ? DrawSegments(dc, static_cast<LONG>(count), start, TracePlain,
                                                static_cast<LONG>(x0 + (start - first)))
                                 : 0;
    // Hatched columns count as drawn; lead stays 0 when a kept source goes on.
    m_pointsDrawn = drawn + static_cast<LONG>(lead);
    if ((flags & DrawKeepNothing) != 0) m_pointSource.Reset();
    return S_OK;
}

LONG PolyLineTraceDrawer::DrawSegments(HDC dc, LONG count, LONGLONG, ULONG format, LONG x)
{
    if (!m_pointSource || count <= 0) return 0;
    LONG penWidths = 0, scaled = 0;
    double scale = 1.0;
    if (TimeAxis != nullptr) {
        TimeAxis->GetOption(TimeAxisPenWidths, &penWidths);
        TimeAxis->GetOption(TimeAxisScaledDrawing, &scaled);
        if (scaled != 0) TimeAxis->GetScale(&scale);
    }
    // The set pen width counts only when the axis turns pen widths on. Scaling then multiplies it
    // but never goes below one pixel: width 2 at scale 3.5 gives 7, width 1 at 0.2 gives 1.
    LONG width = penWidths != 0 ? m_penWidth : 1;
    if (scaled != 0) width = std::max<LONG>(1, std::lround(width * scale));
    COLORREF colour = m_colour;
    const ULONG mode = format & 0xFF;
    // Draw passes TracePlain, so this colour and the lightened one apply only to callers that ask
    // for another mode.
    if (TimeAxis != nullptr && mode == TraceOwnColour) colour = ColourFor(mode, colour);
    if (TimeAxis != nullptr && mode == TraceLightened && m_displayMode == LightenedDisplayMode)
        VSK::AdjustColorTowardGrey(colour, colour, LighteningFactor, LighteningGrey);
    HPEN pen = nullptr;
    if (scaled != 0) {
        const LOGBRUSH brush{BS_SOLID, colour, 0};
        pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, static_cast<DWORD>(width),
                           &brush, 0, nullptr);
    } else {
        pen = CreatePen(PS_SOLID, width, colour);
    }
    ULONG kind = ColumnPairPoints;
    m_pointSource->GetPointKind(&kind);
    const VSK::DCFontSelector selected(dc, pen);
    POINT points[TraceBatchPoints];
    LONG drawn = 0;
    while (drawn < count) {
        ULONG given = 0;
        LONG consumed = 0;
        // At one pair per column, 300 columns take three calls of 128, 128 and 44. A call that
        // consumes nothing ends the loop, which could otherwise run forever.
        if (FAILED(m_pointSource->GetPoints(x + drawn, Bounds.top, count - drawn, points,
                                            TraceBatchPoints, &given, &consumed)) ||
            consumed <= 0)
            break;
        // Flat caps end a wide line where it ends: a vertical pair reaches on by the width.
        if (scaled != 0 && kind != 1)
            for (ULONG at = 0; at + 1 < given; at += 2)
                if (points[at].x == points[at + 1].x) points[at + 1].y += width - 1;
        if (given >= 2) {
            PolyPolyline(dc, points, SegmentCounts().data(), given / 2);
            KeepInked(points, given);
        }
        drawn += consumed;
        // A source that neither filled the batch nor took every column has stopped.
        if (given < TraceBatchPoints) break;
    }
    DeleteObject(pen);
    return drawn;
}

COLORREF PolyLineTraceDrawer::ColourFor(ULONG, COLORREF colour) { return colour; }

// A source made at column 200 with an extent of 35 gives 235. Without a source the extent stays 0
// and the result is S_FALSE.
HRESULT PolyLineTraceDrawer::GetMarkedPosition(LONGLONG* position)
{
    if (position == nullptr) return E_POINTER;
    LONGLONG extent = 0;
    if (m_pointSource) m_pointSource->GetExtent(&extent);
    *position = m_drawnFrom + extent;
    return m_pointSource ? S_OK : S_FALSE;
}

HRESULT PolyLineTraceDrawer::StopHighlight(LONG, LONGLONG)
{
    HighlightActive = false;
    m_pointSource.Reset();
    return S_OK;
}

// The caller's flags are combined with the drawer's own, and values must point to a
// VazorValueRead.
HRESULT PolyLineTraceDrawer::ReadValues(ULONG flags, ULONG setId, void* values)
{
    if (setId != m_channelSetId || !DataSource) return S_FALSE;
    return DataSource->ReadValues(flags | SourceFlags() | ReadValuesRequest, Primary.index,
                                  static_cast<VazorValueRead*>(values));
}

HRESULT PolyLineTraceDrawer::GetChannelSetId(ULONG* setId)
{
    if (setId == nullptr) return E_POINTER;
    *setId = m_channelSetId;
    return S_OK;
}

HRESULT PolyLineTraceDrawer::DropSource()
{
    m_pointSource.Reset();
    return S_OK;
}

HRESULT PolyLineTraceDrawer::ApplySettings(IUnknown* settings, IUnknown*, LONG channel)
{
    // A derived trace listens to its secondary channel: with primary 2 of kind 4 and secondary 5,
    // settings for channel 5 apply and those for 2 are ignored, still with S_OK.
    const VazorChannel own =
        Primary.kind == DerivedChannelKind && Secondary.index != UnsetChannelIndex ? Secondary : Primary;
    const auto drawing = MOX::Query<IVazorDrawingSettings>(settings, IID_IVazorDrawingSettings);
    if ((channel != -1 && channel != own.index) || !drawing) return S_OK;
    drawing->GetDisplayMode(DisplayModeItem, &m_displayMode);
    drawing->GetColour(TraceColourItem, &m_colour);
    drawing->GetPenWidth(&m_penWidth);
    m_pointSource.Reset();
    return S_OK;
}

}  // namespace VazorDraw
