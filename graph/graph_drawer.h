#pragma once

// The drawable element of a graph: every plotter, annotation and marker controller is one. The
// graph drawer hands each its limits, transforms, unit records and plot size, and asks it to
// draw. Elements may be chained: drawing one draws the chain behind it.

#include "graph/transform.h"
#include "platform/win32/gdi.h"

namespace MGraph1 {

class GraphDrawer {
public:
    GraphDrawer() = default;
    // Frees the transforms and unit records the element owns.
    virtual ~GraphDrawer();
    // Owned transforms would be freed twice by copies.
    GraphDrawer(const GraphDrawer&) = delete;
    GraphDrawer& operator=(const GraphDrawer&) = delete;

    // Each stores the pair and then calls its notification.
    virtual void SetXLimits(double min, double max);
    virtual void SetZLimits(double min, double max);
    virtual void SetYLimits(double min, double max);
    // The element's drawing into the plot rectangle. This base writes a reminder at its centre.
    virtual void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip);
    virtual void AfterDraw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip);
    virtual void OnXLimitsChanged() {}
    virtual void OnZLimitsChanged() {}
    virtual void OnYLimitsChanged() {}
    virtual void OnPlotSizeChanged() {}

    // Draw, then the chain from the next element on, then AfterDraw.
    void DrawChain(HDC dc, HDC attributeDc, RECT plot, RECT clip);
    GraphDrawer* GetNext() const { return m_next; }
    void SetNext(GraphDrawer* next) { m_next = next; }

    // The data-to-pixel transforms and the axes' unit records; null until given. An owned one
    // is freed with the element or when replaced.
    void SetXTransform(Transform* transform, bool owned);
    void SetYTransform(Transform* transform, bool owned);
    void SetXAxisScale(Transform* scale, bool owned);
    void SetYAxisScale(Transform* scale, bool owned);
    const Transform* XTransform() const { return m_xTransform.record; }
    const Transform* YTransform() const { return m_yTransform.record; }
    const Transform* XAxisScale() const { return m_xScale.record; }
    const Transform* YAxisScale() const { return m_yScale.record; }

    // Hands `element` this one's limits, transforms, unit records and plot size, shared.
    void Share(GraphDrawer& element) const;

    // The plot rectangle's size; then OnPlotSizeChanged.
    void SetPlotSize(LONG width, LONG height);
    LONG PlotWidth() const { return m_plotWidth; }
    LONG PlotHeight() const { return m_plotHeight; }

    void GetXLimits(double& min, double& max) const;
    void GetYLimits(double& min, double& max) const;
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

private:
    struct Held {
        Transform* record = nullptr;
        bool owned = false;

        void Set(Transform* replacement, bool owns);
        ~Held() { Set(nullptr, false); }
    };

    GraphDrawer* m_next = nullptr;
    double m_xMin = -1.7976931348623157e308;
    double m_xMax = 1.7976931348623157e308;
    double m_zMin = -1.7976931348623157e308;
    double m_zMax = 1.7976931348623157e308;
    double m_yMin = -1.7976931348623157e308;
    double m_yMax = 1.7976931348623157e308;
    Held m_xTransform;
    Held m_yTransform;
    Held m_xScale;
    Held m_yScale;
    LONG m_plotWidth = 0;
    LONG m_plotHeight = 0;
    bool m_visible = true;
};

}  // namespace MGraph1
