#pragma once

// The element that draws what a plot data object holds: a series, glyph marks or fitted curves.
// It hands the data its key when it asks for them, keeps its colour, mask and pen, and tells
// the graph drawer whether it must draw again and whether its points must be fetched again.

#include "graph/graph_drawer.h"
#include "graph/graph_hint.h"

namespace MGraph1 {

class PlotData;

class Plotter : public GraphDrawer {
public:
    Plotter() = default;
    // Deletes the plot data it owns.
    ~Plotter() override;

    // Each answers what it stored, SetPenStyle the style before.
    virtual COLORREF SetColour(COLORREF colour);
    virtual LONG SetMask(LONG mask);
    virtual void SetPenWidth(float width) { m_penWidth = width; }
    virtual int SetPenStyle(int style);
    // The data drawn and the key handed to them; owned data are deleted with the plotter or
    // when other data replace them. Then SyncRanges.
    virtual void SetData(PlotData* data, LONG key, bool owned);
    // The placeholder text; false for a null hint.
    virtual bool GetHint(GraphHint* hint);
    // Hands the plotter's limits to its data.
    virtual void SyncRanges() {}
    // True here: a plotter that cannot tell fetches its points for every paint.
    virtual bool NeedsReload() const { return true; }
    // True until the plotter has drawn since it was marked.
    virtual bool NeedsRedraw() const { return m_firstDraw; }
    // The graph's domain, range or size changed: the next paint draws the plotter again.
    void MarkForRedraw() { m_firstDraw = true; }

    // A pen of the plotter's style and width in `colour`.
    HPEN CreatePlotterPen(COLORREF colour) const;

    COLORREF GetColour() const { return m_colour; }
    LONG GetMask() const { return m_mask; }
    float GetPenWidth() const { return m_penWidth; }
    int GetPenStyle() const { return m_penStyle; }
    LONG GetKey() const { return m_key; }
    PlotData* GetPlotData() const { return m_data; }

protected:
    // Set at construction and by MarkForRedraw, cleared by the plotter when it has drawn.
    bool m_firstDraw = true;

private:
    LONG m_key = 0;
    COLORREF m_colour = RGB(255, 0, 0);
    LONG m_mask = 65535;
    float m_penWidth = 1.0f;
    int m_penStyle = PS_SOLID;
    bool m_ownsData = false;
    PlotData* m_data = nullptr;
};

}  // namespace MGraph1
