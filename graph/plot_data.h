#pragma once

// The objects that hold what a plotter draws. An x/y/colour series also keeps a map of the
// pixels its points last landed on, so that the graph can find the point nearest the mouse.

#include <string>
#include <unordered_map>

#include "graph/graph_hint.h"
#include "platform/win32/gdi.h"

namespace MGraph1 {

class PlotData {
public:
    virtual ~PlotData() = default;
};

class PlotDataBase : public PlotData {
public:
    // The data point nearest the hint's pixel point, written into the hint; false when there
    // is none. `key` is the caller's.
    virtual bool HitTest(LONG key, GraphHint* hint);
};

// Where a point of a series was drawn: one cell per pixel of the plot rectangle.
struct PointCell {
    LONG Tag = -1;
    double X = 0.0;
    double Y = 0.0;
    LONG Index = 0;         // the series' first index plus the position in the drawn run
    ULONG Generation = 0;   // the plotters' pass counter when it was drawn
    COLORREF Colour = 0;
};

class XYCPlotDataBase : public PlotDataBase {
public:
    // The search radius of a hit test, in pixels.
    static constexpr LONG HitRadius = 20;
    static constexpr double NoHighlight = 2147483647.0;

    struct Range {
        double Min = -1.7976931348623157e308;
        double Max = 1.7976931348623157e308;

        // Takes proper limits (max > min) that differ from the range; true when it did.
        bool Take(double min, double max);
    };
    // The space the series' legend entries take; the legend drawing widens it.
    struct LegendBox {
        LONG Row = -1;
        LONG Left = 2147483647;
        LONG Right = -2147483647;
        LONG Top = 2147483647;
        LONG Bottom = -2147483647;
        LONG Width = -2147483647;
    };

    bool HitTest(LONG key, GraphHint* hint) override;
    virtual bool IsModified() const { return m_modified; }
    // True also marks the points for reloading.
    virtual bool SetModified(bool modified);
    virtual void ClearModified() { m_modified = false; }
    // Opens a drawing pass over a plot of width × height pixels: false for a size below 1 or
    // while a pass is open. A pass of the size before keeps the map, another size empties it.
    virtual bool BeginPass(LONG width, LONG height, LONG* out);
    virtual void EndPass() { m_passOpen = false; }
    virtual void ClearMap() { m_map.clear(); }
    // The filled cell nearest (x, y) within `radius`: rows from the top, columns from the
    // left, the first found at a distance winning; false when there is none.
    virtual bool FindNearest(LONG x, LONG y, LONG radius, PointCell* cell) const;
    virtual bool GetCell(LONG column, LONG row, PointCell* cell) const;
    virtual void SetCell(LONG column, LONG row, double x, double y, LONG index,
                         ULONG generation, COLORREF colour);
    virtual void PutCell(LONG column, LONG row, const PointCell& cell);
    // Only into an empty cell.
    virtual void InsertCell(LONG column, LONG row, const PointCell& cell);

    // Which row of the plot the series' legend entry starts below; -1, the top edge, at first.
    void SetLegendRow(LONG row) { Legend.Row = row; }
    bool NeedsReload() const { return m_reload; }
    void SetReload(bool reload) { m_reload = reload; }
    bool NeedsRefetch() const { return m_refetch; }
    void SetRefetch(bool refetch) { m_refetch = refetch; }
    bool IsPassOpen() const { return m_passOpen; }
    LONG MapWidth() const { return m_width; }
    LONG MapHeight() const { return m_height; }

    Range XRange;
    Range ZRange;
    Range YRange;
    LegendBox Legend;
    double HighlightX = NoHighlight;
    double HighlightY = NoHighlight;
    LONG HighlightSizeFactor = 0;
    COLORREF HighlightColour = 0;
    std::wstring Name;
    // Subtracted from the points the map is asked about.
    LONG OriginX = 0;
    LONG OriginY = 0;

private:
    bool Inside(LONG column, LONG row) const;
    ULONG Key(LONG column, LONG row) const;

    bool m_modified = false;
    bool m_reload = false;
    bool m_refetch = false;
    bool m_passOpen = false;
    std::unordered_map<ULONG, PointCell> m_map;
    LONG m_width = -1;
    LONG m_height = -1;
};

// A series handed to a plotter for one pass.
template <class Value, class Colour>
class XYCPlotDataCore {
public:
    struct Series {
        LONG Count = 0;
        Value* X = nullptr;
        Value* Y = nullptr;
        Colour* Colours = nullptr;  // one per point; null: SingleColour for every point
        COLORREF SingleColour = 0;
        ULONG Flags = 0;            // the plotters' style flags
        LONG FirstIndex = 0;
    };

    virtual ~XYCPlotDataCore() = default;
    // The points of the plotter's `key`; false when there is nothing to draw.
    virtual bool GetSeries(LONG key, Series& series) = 0;
};

class XYCPlotData : public XYCPlotDataCore<const float, const COLORREF>, public XYCPlotDataBase {
public:
    // Before the points are fetched anew; false stops the drawing.
    virtual bool Prepare(LONG key);
};

// A series' values read in order from the first, one per call; the series says how many.
class GraphFloatIterator {
public:
    virtual ~GraphFloatIterator() = default;
    virtual float Next() = 0;
};

class GraphColorrefIterator {
public:
    virtual ~GraphColorrefIterator() = default;
    virtual COLORREF Next() = 0;
};

// A series read through iterators, which stay the data's and live for the pass.
class XYCPlotData2 : public XYCPlotDataCore<GraphFloatIterator, GraphColorrefIterator>,
                     public XYCPlotDataBase {
public:
    virtual bool Prepare(LONG key);
};

}  // namespace MGraph1
