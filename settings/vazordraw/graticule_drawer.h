#pragma once

// The grid of a channel's record area in the preview vazor: horizontal lines at the ticks of the
// channel's value axis (its tick provider, given with SetRange), vertical lines at the steps of
// the graph services' time grid, the parts outside the channel's limits shaded, the host's
// guide lines, a line left of each record start and the trigger line. On screen every line is
// a one-column copy of a monochrome mask (raster operation 0xB8074A: the line's brush where the
// mask is black); MetafileGraticuleDrawer draws the same lines with pens, for metafiles.
//
// Coordinates: a record column counts the columns of the record from its start (its trigger
// point); the pane's time transform maps a record's seconds onto them, the time grid's answer
// gives the steps of its lines there. Drawing a piece whose record column `first` lies at pane
// column x0, pane column x shows record column x + origin, origin = first - x0.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "graph/graph_services_interfaces.h"
#include "settings/vazordraw/drawer_base.h"
#include "settings/vazordraw/drawer_data_pane.h"
#include "settings/vazordraw/pre_trigger_background.h"
#include "settings/vazordraw/time_axis_preferences.h"

namespace VazorDraw {

// GridFlags.
inline constexpr ULONG GridMetafile = 0x20000000;
inline constexpr ULONG GridNoColumns = 0x40000000;  // no vertical lines
inline constexpr ULONG GridNoRows = 0x80000000;     // no horizontal lines
// The raster operation of every mask copy: the brush where the mask is black.
inline constexpr DWORD GridMaskCopy = 0x00B8074A;
inline constexpr COLORREF OutsideLimitsShade = RGB(245, 242, 230);
inline constexpr COLORREF HighlightedRecordBackground = RGB(235, 235, 220);
// The tick kind of a major tick.
inline constexpr ULONG MajorTick = 2;
// Clone's flag for a copy that draws into a metafile.
inline constexpr ULONG CloneForMetafile = 0x40000000;
// Draw flag: no trigger line.
inline constexpr ULONG DrawNoTriggerLine = 0x00040000;

// One pass of lines: its colour, major or minor lines, and (on screen) the memory context the
// masks are selected into while it draws.
struct GridPass {
    COLORREF colour = 0;
    bool major = false;
    HDC masks = nullptr;
};

// Calls `column` with each pane column floor(firstX + k x step + 0.5) - origin in [x0, x1),
// k = 0, 1, ..., once each; none for a step that is not finite and above 0.
template <class Column>
void ForEachGridColumn(LONG x0, LONG x1, LONGLONG origin, double firstX, double step,
                       Column column)
{
    if (!std::isfinite(firstX) || !std::isfinite(step) || !(step > 0.0)) return;
    const double firstLine = std::floor(firstX + 0.5) - static_cast<double>(origin);
    if (step < 1.0) {
        // Lines less than a pixel apart fill every column from the first on.
        for (LONG x = static_cast<LONG>(std::max<double>(x0, firstLine)); x < x1; ++x) column(x);
        return;
    }
    // Lines before x0 are passed over at once.
    const double skipped = std::floor((x0 - firstLine) / step) - 1.0;
    if (!(skipped < 1e18)) return;
    for (long long k = skipped > 0.0 ? static_cast<long long>(skipped) : 0;; ++k) {
        const double x = std::floor(firstX + static_cast<double>(k) * step + 0.5) -
                         static_cast<double>(origin);
        if (x >= x1) return;
        if (x >= x0) column(static_cast<LONG>(x));
    }
}

class GraticuleDrawer : public DrawerBase {
public:
    // The grid of `channel`, following the range of the channel set `channelSetId`.
    GraticuleDrawer(VazorChannel channel, ULONG channelSetId, COLORREF gridColour);
    ~GraticuleDrawer() override;

    HRESULT SetPane(IUnknown* pane) override;
    HRESULT SetBounds(ULONG paneFlags, const RECT* rect) override;
    HRESULT GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC dc) override;
    // S_FALSE, changing nothing, for another channel set.
    HRESULT SetRange(ULONG setId, const VazorValueTransform* range, IUnknown* provider) override;
    HRESULT Invalidate(ULONG mask) override;
    HRESULT Draw(HDC dc, LONGLONG x0, LONGLONG x1, LONGLONG first, LONG pixelX,
                 const VazorRecordPiece* range, ULONG flags, const RECT* update) override;
    HRESULT PreparePreTrigger(ULONG argument) override;
    HRESULT ApplySettings(IUnknown* settings, IUnknown* host, LONG channel) override;
    HRESULT SetTimeAxis(IVazorTimeAxis* axis) override;
    // The embedded VSK::TimeAxisPreferences.
    HRESULT GetExtraInterface(void** extra) override;

    // 34: the masks for the area's height.
    virtual HRESULT BuildMasks();
    // 35: the pass's horizontal lines over pane columns [x0, x1).
    virtual HRESULT DrawRowLines(HDC dc, LONG x0, LONG x1, const GridPass& pass);
    // 36: a vertical line at each pane column floor(firstX + k x step + 0.5) - origin inside
    // [x0, x1), k = 0, 1, ...; firstX and step in record columns.
    virtual HRESULT DrawColumnLines(HDC dc, LONG x0, LONG x1, LONGLONG origin, double firstX,
                                    double step, const GridPass& pass);

    ULONG GridFlags() const { return m_gridFlags; }
    bool ShowsTriggerLine() const { return m_showTriggerLine; }
    LONG GridStyle() const { return m_gridStyle; }
    const std::vector<std::pair<LONG, ULONG>>& TickList() const { return m_tickList; }

protected:
    GraticuleDrawer(const GraticuleDrawer& other, ULONG gridFlags);
    DrawerBase* MakeCopy(ULONG flags) const override;

    // The row in the area of a value; none when it is not finite.
    std::optional<LONG> RowOf(double value) const;
    COLORREF GridColour() const { return m_gridColour; }
    bool IsMajorTick(ULONG kind) const { return kind == MajorTick; }

private:
    void RebuildTimeGrid();
    void RebuildTickList();
    // The time grid's steps again when the pane's time transform of the record or the area's
    // width changed since they were worked out.
    void UpdateTimeSteps(HDC dc, LONG record);
    bool RecordHasData(LONG record) const;
    void FillBackground(HDC dc, LONG left, LONG right, LONG record, bool hasData) const;
    void DrawPasses(HDC dc, LONG left, LONG right, LONGLONG origin, LONGLONG start);
    void DrawGridLines(HDC dc, LONG left, LONG right, LONGLONG origin, LONGLONG start,
                       double step, const GridPass& pass);
    void DrawGuideLinesAndShading(HDC dc, LONG left, LONG right) const;
    void DrawRecordLines(HDC dc, LONG left, LONG right, LONGLONG origin, ULONG flags);
    double PixelScaleOr(double none) const;
    void ReleaseMasks();

    ULONG m_channelSetId;
    COLORREF m_gridColour;
    HBITMAP m_columnMasks[2] = {};  // solid: [0] in grid mode 1, [1] otherwise
    HBITMAP m_rowMasks[2] = {};     // white with black rows: [0] major ticks, [1] the others
    LONG m_maskHeight = 0;
    VazorValueTransform m_valueTransform;
    VazorValueTransform m_timeTransform;  // record column = (offset + t) x scale
    ComPtr<IGraphTimeGrid> m_generator;
    ComPtr<IGraphAxisGeometry> m_provider;  // the ticks of the last SetRange
    ComPtr<IVazorPaneDrawing> m_paneDrawing;
    LONG m_gridStyle = 0;
    VSK::TimeAxisPreferences m_preferences;
    // What the time steps were worked out for: the pane's time scale and the area's width.
    double m_lastTimeScale = -1.0;
    LONG m_lastWidth = -1;
    double m_stepTime = 0.0;  // seconds between minor lines
    LONG m_minorCount = 0;
    std::vector<std::pair<LONG, ULONG>> m_tickList;  // (row, kind)
    ULONG m_gridFlags = 0;
    ULONG m_gridMode = 0;
    LONG m_limitRows[2] = {};
    USHORT m_limitPresent[2] = {};
    bool m_showGrid = true;
    bool m_showTriggerLine = true;
    std::unique_ptr<DrawPreTriggerBackground> m_preTrigger;
};

// The grid as pens draw it into a metafile: rows and columns with MoveTo and LineTo in the
// device's nearest colour to the grid colour lightened by 0.5 (rows), 0.3 (minor columns) and
// 0.2 (major columns); no masks.
class MetafileGraticuleDrawer final : public GraticuleDrawer {
public:
    explicit MetafileGraticuleDrawer(const GraticuleDrawer& other);

    HRESULT BuildMasks() override { return S_OK; }
    HRESULT DrawRowLines(HDC dc, LONG x0, LONG x1, const GridPass& pass) override;
    HRESULT DrawColumnLines(HDC dc, LONG x0, LONG x1, LONGLONG origin, double firstX,
                            double step, const GridPass& pass) override;

protected:
    DrawerBase* MakeCopy(ULONG flags) const override;
};

}  // namespace VazorDraw
