// How the grid drawer paints a record's piece: background, line passes, guide lines and
// shading, record start and trigger lines.

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/hsv_color.h"
#include "host/com_helpers.h"
#include "platform/owl/dc.h"
#include "platform/win32/system_colors.h"
#include "settings/vazordraw/dc_font_selector.h"
#include "settings/vazordraw/graticule_drawer.h"
#include "settings/vazordraw/time_axis.h"

namespace VazorDraw {
namespace {

// Rectangles stay within the coordinates GDI takes.
constexpr LONG FarthestPixel = 16000;
// While this bit is set in PaneFlags, Draw takes a record as having data without asking for it,
// and DrawPasses leaves out the minor pass.
constexpr ULONG PaneDrawsForPrint = 0x00800000;
constexpr ULONG HiddenBoundary = 0x40000000;
// Despite the name, this adjusts the major colour in grid modes other than 1. DrawPasses derives
// the minor colour from the result, so a change here moves both.
constexpr double MinorLightening = 0.15;
constexpr double ModeOneDarkening = -0.3;

RECT Clamped(LONG left, LONG top, LONG right, LONG bottom)
{
    const auto clamp = [](LONG v) { return std::clamp(v, -FarthestPixel, FarthestPixel); };
    return {clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

void Fill(HDC dc, const RECT& rect, COLORREF colour)
{
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// LineTo leaves out its end point, so the row `bottom` itself is not drawn. The inner scope ends
// the selection before DeleteObject, because GDI does not delete a pen still selected into a
// device context.
void VerticalLine(HDC dc, LONG x, LONG top, LONG bottom, int width)
{
    const HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
    {
        const VSK::DCFontSelector selected(dc, pen);
        MoveToEx(dc, x, top, nullptr);
        LineTo(dc, x, bottom);
    }
    DeleteObject(pen);
}

}  // namespace

// Paints in layers, each over the one before: background, grid passes, guide lines and shading,
// then record and trigger lines. An area without height gives S_FALSE; a piece wholly outside
// Bounds draws nothing but still refreshes the time steps.
HRESULT GraticuleDrawer::Draw(HDC dc, LONGLONG x0, LONGLONG x1, LONGLONG first, LONG,
                              const VazorRecordPiece* range, ULONG flags, const RECT*)
{
    if (dc == nullptr || range == nullptr) return E_POINTER;
    const LONG height = Bounds.bottom - Bounds.top;
    if (height <= 0) return S_FALSE;
    const auto left = static_cast<LONG>(std::max<LONGLONG>(x0, Bounds.left));
    const auto right = static_cast<LONG>(std::min<LONGLONG>(x1, Bounds.right));
    // Taken from the unclipped x0, so it stays right after `left` is cut to Bounds: with x0 = -10,
    // first = 100 and Bounds.left = 0 it is 110, and pane column 0 shows record column 110.
    const LONGLONG origin = first - x0;
    const bool withoutTicks = (m_gridFlags & (GridNoColumns | GridNoRows)) == (GridNoColumns | GridNoRows);
    // The order of the terms spares the record query when neither rows nor columns are drawn or
    // the pane prints. In the first case FillBackground is still told there is no data.
    const bool hasData = withoutTicks || (PaneFlags & PaneDrawsForPrint) != 0 || RecordHasData(range->record);
    // Must come before DrawPasses, which reads the step, minor count and time transform set here.
    if (m_generator) UpdateTimeSteps(dc, range->record);
    if (right > left) {
        if ((m_gridFlags & GridMetafile) == 0)
            FillBackground(dc, left, right, range->record, hasData && !withoutTicks);
        if (m_showGrid) DrawPasses(dc, left, right, origin, left + origin);
        DrawGuideLinesAndShading(dc, left, right);
        DrawRecordLines(dc, left, right, origin, flags);
    }
    return S_OK;
}

// Just an explicit S_FALSE from the time axis or the data source means no data. Error codes, or
// having neither object, count as data, so a failed query does not grey the record.
bool GraticuleDrawer::RecordHasData(LONG record) const
{
    if (TimeAxis != nullptr && TimeAxis->RecordHasData(record) == S_FALSE) return false;
    ULONG kind = 0;
    return !DataSource ||
           DataSource->GetValueKind((DrawFlags & ~0xFFu) | (Primary.kind & 0xFFu), Primary.index,
                                    record, &kind) != S_FALSE;
}

// Works out the steps again when the pane's scale or the area's width differs from the last call.
// If the pane gives no transform, the earlier steps stay in use.
void GraticuleDrawer::UpdateTimeSteps(HDC dc, LONG record)
{
    VazorValueTransform pane;
    const LONG width = Bounds.right - Bounds.left;
    if (!m_paneDrawing || FAILED(m_paneDrawing->GetTimeTransform(record, &pane))) return;
    if (pane.scale == m_lastTimeScale && width == m_lastWidth) return;
    // Stored before the generator is asked, so an unanswered request is not repeated until the
    // scale or width changes; until then the step is 0 and no vertical lines are drawn.
    m_lastTimeScale = pane.scale;
    m_lastWidth = width;
    // The grid's spacings follow the resolution of what it draws into.
    m_generator->SetOutputContext(dc, nullptr, 0);
    const auto geometry = MOX::Query<IGraphAxisGeometry>(m_generator.Get(), IID_IGraphAxisGeometry);
    // Seconds per column, the inverse of the pane's columns per second: a scale of 50 gives 0.02.
    // GetTimeStep may replace it, which is why the transform below is built from `ratio` and not
    // from pane.scale.
    double ratio = 1.0 / pane.scale;
    double offset = -pane.offset;
    double step = 0.0;
    LONG minorCount = 0;
    // Without an answer there are no steps, whatever the generator wrote.
    const bool answered =
        geometry && SUCCEEDED(geometry->GetTimeStep(width, &step, &ratio, &offset, &minorCount));
    m_stepTime = answered ? step : 0.0;
    m_minorCount = answered ? minorCount : 0;
    if (!answered) return;
    m_timeTransform = {1.0 / ratio, -(offset * ratio)};
    if (m_provider) RebuildTickList();
}

// The cases rank: missing data beats the record highlight, which beats the time axis's colour.
// White remains when there is no time axis.
void GraticuleDrawer::FillBackground(HDC dc, LONG left, LONG right, LONG record, bool hasData) const
{
    COLORREF colour = RGB(255, 255, 255);
    if (!hasData)
        colour = GetSysColor(COLOR_3DLIGHT);
    else if (HighlightActive && !HighlightOn && HighlightCookie == record)
        colour = HighlightedRecordBackground;
    else if (TimeAxis != nullptr)
        TimeAxis->GetBackgroundColour(&colour);
    Fill(dc, Clamped(left, Bounds.top, right, Bounds.bottom), colour);
}

// The minor pass goes first so that major lines cover the minor ones they coincide with. The time
// axis is given each pass's colour and is left with the major one.
void GraticuleDrawer::DrawPasses(HDC dc, LONG left, LONG right, LONGLONG origin, LONGLONG start)
{
    const COLORREF major = VSK::AdjustColorBrightness(
        m_gridColour, m_gridMode == 1 ? ModeOneDarkening : MinorLightening);
    const double value = VSK::HSVColor(major).value;
    // The adjustment grows with the major colour's value up to a cap: a value of 0.4 gives 0.25,
    // and from 0.56 on it stays at 0.35.
    const COLORREF minor = VSK::AdjustColorBrightness(major, std::min(value / 1.6, 0.35));
    const double minorStep = m_stepTime * m_timeTransform.scale;
    const double majorStep = minorStep * m_minorCount;
    const bool printing = (PaneFlags & PaneDrawsForPrint) != 0;
    if (!printing) {
        if (TimeAxis != nullptr) TimeAxis->SetLineColour(minor);
        DrawGridLines(dc, left, right, origin, start, minorStep, {minor, false});
    }
    if (TimeAxis != nullptr) TimeAxis->SetLineColour(major);
    DrawGridLines(dc, left, right, origin, start, majorStep, {major, true});
}

// Sets up the device context for one pass and puts it back afterwards. For a metafile none of this
// is done and pass.masks stays null, as that drawer uses pens.
void GraticuleDrawer::DrawGridLines(HDC dc, LONG left, LONG right, LONGLONG origin,
                                    LONGLONG start, double step, const GridPass& lines)
{
    GridPass pass = lines;
    std::optional<OWL::TMemoryDC> masks;
    HBRUSH brush = nullptr;
    std::optional<VSK::DCFontSelector> selected;
    COLORREF text = 0, background = 0;
    if ((m_gridFlags & GridMetafile) == 0) {
        masks.emplace(dc);
        pass.masks = *masks;
        brush = CreateSolidBrush(pass.colour);
        selected.emplace(dc, brush);
        // A monochrome bitmap copied to a colour device takes the text colour for its 0 bits and
        // the background colour for its 1 bits. Black and white here make the mask's black pixels
        // take the brush and its white ones leave the target as it is.
        text = SetTextColor(dc, RGB(0, 0, 0));
        background = SetBkColor(dc, RGB(255, 255, 255));
    }
    if (m_gridMode != 1 && (m_gridFlags & GridNoRows) == 0) DrawRowLines(dc, left, right, pass);
    // A step of no width (a step, ratio or minor count of 0) has no lines to draw.
    if ((m_gridFlags & GridNoColumns) == 0 && std::isfinite(step) && step > 0.0) {
        const double gridOrigin = m_timeTransform.offset * m_timeTransform.scale;
        // The grid line nearest to `start`, which may lie on either side of it. With gridOrigin 3
        // and step 10, start 47 gives 43, which ForEachGridColumn passes over, and start 50 gives
        // 53; the line before that, 43, is already outside the piece.
        const double firstX =
            gridOrigin + step * std::floor((static_cast<double>(start) - gridOrigin) / step + 0.5);
        DrawColumnLines(dc, left, right, origin, firstX, step, pass);
    }
    if (brush != nullptr) {
        SetTextColor(dc, text);
        SetBkColor(dc, background);
        // The brush has to leave the device context before it can be deleted.
        selected.reset();
        DeleteObject(brush);
    }
}

// The mask is one column wide and holds all rows of its tick class, so copying it to each column
// joins its black pixels into horizontal lines.
HRESULT GraticuleDrawer::DrawRowLines(HDC dc, LONG x0, LONG x1, const GridPass& pass)
{
    HBITMAP mask = m_rowMasks[pass.major ? 0 : 1];
    if (mask == nullptr || pass.masks == nullptr) return S_FALSE;
    const HGDIOBJ previous = SelectObject(pass.masks, mask);
    for (LONG x = x0; x < x1; ++x)
        BitBlt(dc, x, Bounds.top, 1, m_maskHeight, pass.masks, 0, 0, GridMaskCopy);
    // A bitmap can be selected into one device context at a time, so the mask is released for the
    // next pass.
    SelectObject(pass.masks, previous);
    return S_OK;
}

HRESULT GraticuleDrawer::DrawColumnLines(HDC dc, LONG x0, LONG x1, LONGLONG origin,
                                         double firstX, double step, const GridPass& pass)
{
    HBITMAP mask = m_columnMasks[m_gridMode == 1 ? 0 : 1];
    if (mask == nullptr || pass.masks == nullptr) return S_FALSE;
    const HGDIOBJ previous = SelectObject(pass.masks, mask);
    ForEachGridColumn(x0, x1, origin, firstX, step, [&](LONG x) {
        BitBlt(dc, x, Bounds.top, 1, m_maskHeight, pass.masks, 0, 0, GridMaskCopy);
    });
    SelectObject(pass.masks, previous);
    return S_OK;
}

void GraticuleDrawer::DrawGuideLinesAndShading(HDC dc, LONG left, LONG right) const
{
    const LONG height = Bounds.bottom - Bounds.top;
    constexpr ULONG Drawn[2] = {VSK::GuideLine1Enabled | VSK::GuideLine1Shown,
                                VSK::GuideLine2Enabled | VSK::GuideLine2Shown};
    for (int line = 0; line < 2; ++line) {
        if ((m_preferences.flags & Drawn[line]) != Drawn[line]) continue;
        const auto row = RowOf(m_preferences.guideValues[line]);
        // Rows count from the top of the area, so a value outside the visible range is skipped
        // here and Bounds.top is added when drawing.
        if (!row || *row < 0 || *row >= height) continue;
        const HPEN pen = CreatePen(PS_SOLID, 1, m_preferences.guideColours[line]);
        {
            const VSK::DCFontSelector selected(dc, pen);
            MoveToEx(dc, left, Bounds.top + *row, nullptr);
            LineTo(dc, right, Bounds.top + *row);
        }
        DeleteObject(pen);
    }
    if ((m_gridFlags & GridNoColumns) != 0) return;
    // The fills are opaque and cover grid and guide lines beyond the limits. FillRect leaves out
    // the bottom edge: with limit rows 20 and 180 in an area 200 high, rows 0 to 19 and 180 to 199
    // are shaded.
    if (m_limitPresent[0] != 0)
        Fill(dc, Clamped(left, Bounds.top, right, Bounds.top + m_limitRows[0]), OutsideLimitsShade);
    if (m_limitPresent[1] != 0)
        Fill(dc, Clamped(left, Bounds.top + m_limitRows[1], right, Bounds.bottom), OutsideLimitsShade);
}

double GraticuleDrawer::PixelScaleOr(double none) const
{
    double scale = 1.0;
    if (!m_paneDrawing || m_paneDrawing->GetPixelScale(&scale) != S_OK) return none;
    return scale;
}

// Each line is drawn by the piece whose columns contain it. For columns 0 to 99, a record boundary
// at 101 puts its line at 99, while one at 1 belongs to the piece on the left.
void GraticuleDrawer::DrawRecordLines(HDC dc, LONG left, LONG right, LONGLONG origin, ULONG flags)
{
    LONGLONG boundary = 0;
    ULONG boundaryFlags = 0;
    // The line 2 pixels left of a record start belongs to the columns it is drawn in.
    if (UserValue != 0 && TimeAxis != nullptr &&
        TimeAxis->FindRecordBoundary(left + 2, right + 2, &boundary, &boundaryFlags) == S_OK &&
        (boundaryFlags & HiddenBoundary) == 0 && DataSource &&
        DataSource->IsChannelVisible(Primary.index) == S_OK) {
        if (m_generator) m_generator->SetOutputContext(dc, nullptr, 0);
        const double scale = PixelScaleOr(std::nan(""));
        // The cast cuts off after adding a half, which rounds to nearest. A scale of 1 gives 0,
        // which CreatePen draws one pixel wide.
        const int width = std::isnan(scale) ? 1 : static_cast<int>(0.3 * scale + 0.5);
        VerticalLine(dc, static_cast<LONG>(boundary) - 2, Bounds.top, Bounds.bottom, width);
    }
    const LONGLONG trigger = -origin;  // the pane column of record column 0
    if (m_showTriggerLine && (flags & DrawNoTriggerLine) == 0 && trigger >= left && trigger < right) {
        const double scale = PixelScaleOr(std::nan(""));
        const int width = std::isnan(scale) ? 2 : static_cast<int>(0.4 * scale + 0.5);
        VerticalLine(dc, static_cast<LONG>(trigger), Bounds.top + 2, Bounds.bottom - 2, width);
    }
}

}  // namespace VazorDraw
