#pragma once

// The grid of a graph's plot rectangle: a dotted line, or a dot at each crossing, at every tick
// of the x and the y axis. The axes give the ticks' pixel offsets, or else a regular step.

#include <vector>

#include "graph/graph_display_info.h"
#include "graph/graph_services_interfaces.h"
#include "platform/com/com_ptr.h"

namespace MGraph1 {

class GraphGraticule {
public:
    GraphGraticule() = default;
    GraphGraticule(const GraphDisplayInfo& info, IGraphAxis* xSource, IGraphAxis* ySource);
    virtual ~GraphGraticule() = default;

    // Into the rectangle set last; nothing when `clip` (if given) lies outside it.
    virtual void Draw(HDC dc, HDC attributeDc, const RECT* clip);

    void SetRect(const RECT& rect) { m_rect = rect; }
    void SetTickSources(IGraphAxis* xSource, IGraphAxis* ySource);
    void SetDisplayInfo(const GraphDisplayInfo& info) { m_info = info; }
    const GraphDisplayInfo& GetDisplayInfo() const { return m_info; }
    IGraphAxis* XSource() const { return m_x.Get(); }
    IGraphAxis* YSource() const { return m_y.Get(); }

private:
    void DrawTickGrid(HDC dc, const std::vector<LONG>& xs, const std::vector<LONG>& ys) const;
    void DrawRegularGrid(HDC dc) const;
    bool OutsideClip(const RECT* clip) const;

    RECT m_rect{};
    ComPtr<IGraphAxis> m_x;
    ComPtr<IGraphAxis> m_y;
    GraphDisplayInfo m_info;
};

}  // namespace MGraph1
