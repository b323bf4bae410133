#pragma once

// The plotters of x, y and colour series: each point as a pixel or a glyph, optionally joined
// by lines, with a legend entry and a highlight square, recording in the series' pixel map
// which point landed on which pixel. XYCPlotter reads the series as arrays; XYCPlotter2
// (xyc_plotter2.h) reads it through iterators in blocks.

#include "graph/plot_data.h"
#include "graph/plotter.h"

namespace MGraph1 {

// The style flags a series gives with its points.
namespace XYCStyle {
constexpr ULONG Glyphs = 0x1;  // each point as a glyph, else one pixel
constexpr ULONG Lines = 0x2;   // consecutive points joined
constexpr ULONG Legend = 0x4;
constexpr ULONG FilledTriangleUp = 0x8;
constexpr ULONG FilledSquare = 0x10;
constexpr ULONG FilledDiamond = 0x20;
constexpr ULONG FilledTriangleDown = 0x40;
constexpr ULONG TriangleUp = 0x80;
constexpr ULONG Square = 0x100;
constexpr ULONG Diamond = 0x200;
constexpr ULONG TriangleDown = 0x400;
constexpr ULONG Unmapped = 0x1000;  // the points are not recorded in the pixel map
}  // namespace XYCStyle

// What a draw hands its core besides the values.
struct XYCDrawSettings {
    RECT plot{};
    LONG count = 0;
    COLORREF singleColour = 0;
    LONG colourStride = 0;  // 0: every point takes the single colour
    XYCPlotDataBase* data = nullptr;  // the series: its name, legend box and highlight
    bool mapped = false;              // a pass of its pixel map is open
    LONG firstIndex = 0;
    bool drawGlyphs = false;
    bool drawLines = false;
    int glyphWidth = 2;  // pixels
    int glyphHeight = 2;
    ULONG flags = 0;
};

class XYCPlotterBase : public Plotter {
public:
    // Copies proper limits (max > min) that differ from the series' ranges into them and marks
    // the series modified.
    void SyncRanges() override;
    void OnXLimitsChanged() override;
    void OnYLimitsChanged() override;
    // True without a series or while it must be reloaded.
    bool NeedsReload() const override;
    // True after marking; else while the series must be reloaded or fetched again.
    bool NeedsRedraw() const override;

    double GetGlyphWidthPt() const { return m_glyphWidthPt; }
    double GetGlyphHeightPt() const { return m_glyphHeightPt; }

protected:
    // The plot data as the plotter's own series type; null when they are of another type.
    virtual XYCPlotDataBase* SeriesData() const = 0;
    // The glyph size of the device in pixels, at least 2.
    void GlyphPixels(HDC device, int& width, int& height) const;

private:
    void SyncXRange();
    void SyncYRange();

    double m_glyphWidthPt = 2.0;
    double m_glyphHeightPt = 2.0;
};

// The draw of a plotter whose series hands over `Value` (x and y) and `Colour` objects.
template <class Value, class Colour, class Data>
class XYCPlotterDrawCore : public XYCPlotterBase {
public:
    struct Parameters : XYCDrawSettings {
        Value* y = nullptr;
        Value* x = nullptr;
        Colour* colours = nullptr;
    };

    Data* GetData() const { return dynamic_cast<Data*>(GetPlotData()); }
    // Fetches the series, opens a pass of the pixel map and draws through DrawCore.
    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;

protected:
    XYCPlotDataBase* SeriesData() const override { return GetData(); }
    virtual void DrawCore(HDC dc, const Parameters& parameters) = 0;
};

extern template class XYCPlotterDrawCore<const float, const COLORREF, XYCPlotData>;
extern template class XYCPlotterDrawCore<GraphFloatIterator, GraphColorrefIterator,
                                         XYCPlotData2>;

class XYCPlotter : public XYCPlotterDrawCore<const float, const COLORREF, XYCPlotData> {
protected:
    void DrawCore(HDC dc, const Parameters& parameters) override;
};

}  // namespace MGraph1
