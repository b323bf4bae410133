/*
 * Draws a series of coloured points and keeps its stored ranges in step with the axis limits. Draw
 * syncs the ranges, fetches the points, opens a pass of the pixel map and calls DrawCore, which
 * here feeds the points in index order to a point run. The reload and refetch flags live on the
 * series and decide both whether a redraw is due and how Draw fetches.
 */
#include "graph/xyc_plotter.h"

#include <algorithm>
#include <cstdlib>

#include "graph/xyc_point_run.h"

namespace MGraph1 {
void XYCPlotterBase::SyncXRange()
{
    XYCPlotDataBase* series = SeriesData();
    double min, max;
    GetXLimits(min, max);
    if (series != nullptr && series->XRange.Take(min, max)) series->SetModified(true);
}

void XYCPlotterBase::SyncYRange()
{
    XYCPlotDataBase* series = SeriesData();
    double min, max;
    GetYLimits(min, max);
    if (series != nullptr && series->YRange.Take(min, max)) series->SetModified(true);
}

void XYCPlotterBase::SyncRanges()
{
    SyncXRange();
    SyncYRange();
}

void XYCPlotterBase::OnXLimitsChanged() { SyncXRange(); }

void XYCPlotterBase::OnYLimitsChanged() { SyncYRange(); }

bool XYCPlotterBase::NeedsReload() const
{
    const XYCPlotDataBase* series = SeriesData();
    return series == nullptr || series->NeedsReload();
}

bool XYCPlotterBase::NeedsRedraw() const
{
    if (m_firstDraw) return true;
    const XYCPlotDataBase* series = SeriesData();
    // Without a series this is false, although NeedsReload is then true.
    return series != nullptr && (series->NeedsReload() || series->NeedsRefetch());
}

void XYCPlotterBase::GlyphPixels(HDC device, int& width, int& height) const
{
    // Truncated before the minimum applies: 2 pt at 96 dpi is 2.67, so 2 pixels; at 300 dpi it is
    // 8.33, so 8.
    width = std::max(2, static_cast<int>(GetDeviceCaps(device, LOGPIXELSX) * m_glyphWidthPt / 72.0));
    height =
        std::max(2, static_cast<int>(GetDeviceCaps(device, LOGPIXELSY) * m_glyphHeightPt / 72.0));
}

template <class Value, class Colour, class Data>
void XYCPlotterDrawCore<Value, Colour, Data>::Draw(HDC dc, HDC attributeDc, const RECT& plot,
                                                  const RECT&)
{
    Data* data = GetData();
    if (data == nullptr) return;
    SyncRanges();
    typename Data::Series series;
    bool reloaded = false;
    // Only a refetch without a reload skips Prepare and ClearMap; a repaint with neither flag set
    // takes the full path.
    if (!data->NeedsReload() && data->NeedsRefetch()) {
        if (!data->GetSeries(GetKey(), series)) return;
        data->SetRefetch(false);
    } else {
        if (!data->Prepare(GetKey()) || !data->GetSeries(GetKey(), series)) return;
        reloaded = true;
    }
    data->SetReload(false);

    Parameters parameters;
    parameters.plot = plot;
    parameters.count = series.Count;
    parameters.x = series.X;
    parameters.y = series.Y;
    parameters.singleColour = series.SingleColour;
    parameters.colours = series.Colours;
    // Null colours give stride 0, which colourOf tests before it indexes the array.
    parameters.colourStride = series.Colours != nullptr ? 1 : 0;
    parameters.data = data;
    parameters.firstIndex = series.FirstIndex;
    parameters.flags = series.Flags;
    parameters.drawGlyphs = (series.Flags & XYCStyle::Glyphs) != 0;
    parameters.drawLines = (series.Flags & XYCStyle::Lines) != 0;
    GlyphPixels(attributeDc != nullptr ? attributeDc : dc, parameters.glyphWidth,
                parameters.glyphHeight);
    if (reloaded) data->ClearMap();
    LONG passNumber = 0;
    parameters.mapped = data->BeginPass(std::abs(plot.right - plot.left),
                                        std::abs(plot.bottom - plot.top), &passNumber);
    DrawCore(dc, parameters);
    if (parameters.mapped) data->EndPass();
    // The early returns skip this, so a first draw that got no series remains due.
    m_firstDraw = false;
}

// The header declares these instantiations extern and Draw's body is only here, so another
// combination of types needs its own line.
template class XYCPlotterDrawCore<const float, const COLORREF, XYCPlotData>;
template class XYCPlotterDrawCore<GraphFloatIterator, GraphColorrefIterator, XYCPlotData2>;

void XYCPlotter::DrawCore(HDC dc, const Parameters& parameters)
{
    // Shared by all plotters of this class and advanced even for an empty series, so successive
    // draws get different numbers.
    static ULONG generation = 0;
    ++generation;
    if (parameters.count <= 0) return;
    XYCPointRun run(*this, dc, parameters, generation);
    const auto colourOf = [&](LONG i) {
        return parameters.colourStride != 0 ? parameters.colours[i] : parameters.singleColour;
    };
    for (LONG i = 0; i < parameters.count; ++i)
        run.Add(parameters.x[i], parameters.y[i], colourOf(i));
    // The return on an empty series guarantees that point 0 exists here.
    run.Finish(colourOf(0));
}

}  // namespace MGraph1
