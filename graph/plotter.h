#pragma once

// What the graph drawer asks of a plotter, the element that draws a series: whether it must
// draw again and whether its points must be fetched again. The plotters of the series, glyphs
// and curves derive from it.

#include "graph/graph_drawer.h"

namespace MGraph1 {

class Plotter : public GraphDrawer {
public:
    // True here: a plotter that cannot tell fetches its points for every paint.
    virtual bool NeedsReload() { return true; }
    // True until the plotter has drawn since it was marked.
    virtual bool NeedsRedraw() { return m_firstDraw; }
    // The graph's domain, range or size changed: the next paint draws the plotter again.
    void MarkForRedraw() { m_firstDraw = true; }

protected:
    // Set at construction and by MarkForRedraw, cleared by the plotter when it has drawn.
    bool m_firstDraw = true;
};

}  // namespace MGraph1
