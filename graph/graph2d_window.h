#pragma once

// The graph windows: the child window that hosts one graph drawer, gives it a device, a size
// and the mouse, and two strips beside its axes that the user drags to rescale them.
// - GraphWindow<Graph2DDrawer>: a GraphWindowBase that is at the same time the drawer; it lays
//   the drawer out in its client area, less its insets, and forwards painting and mouse-leave.
// - Graph2DWindowBase<Graph2DDrawer>: adds the strips, puts their axes in place of the
//   drawer's own at set-up and applies what the strips report.
// - Graph2DWindow: the window the views make; it adds the mouse moves and the left button.
// A Graph2DWindow that is never created (a copy for printing) keeps the drawer's own axes.

#include <deque>
#include <memory>

#include "graph/drag_scale.h"
#include "graph/graph2d_drawer.h"
#include "graph/graph_window_base.h"

namespace MGraph1 {

template <class Drawer>
class GraphWindow : public GraphWindowBase, public Drawer {
public:
    GraphWindow(OWL::TWindow* parent, const wchar_t* title = nullptr,
                OWL::TModule* module = nullptr);

    // The drawer's: the whole client area with erasing.
    using Drawer::Invalidate;

    // The frame is the client area less the insets; a frame of negative size is not laid out.
    void LayoutGraph(const RECT& client, bool repaint) override;
    void PaintGraph(HDC dc, bool erase, const RECT& rect) override;
    void OnGraphMouseLeave() override;

protected:
    void SetupWindow() override;
};

template <class Drawer>
class Graph2DWindowBase : public GraphWindow<Drawer> {
public:
    // The strips' ids, in the messages they send.
    static constexpr LONG XStripId = 100;
    static constexpr LONG YStripId = 101;

    Graph2DWindowBase(OWL::TWindow* parent, const wchar_t* title = nullptr,
                      OWL::TModule* module = nullptr);
    ~Graph2DWindowBase() override;

    // What the strips report: drags, new scalings and requests for automatic scaling.
    bool Receive(MessSys::Message& message) override;

    GraphDragScaleWindow& GetXStrip() const { return *m_xStrip; }
    GraphDragScaleWindow& GetYStrip() const { return *m_yStrip; }

protected:
    void SetupWindow() override;

private:
    bool Handles(const GraphDragScaleWindow& strip) const { return strip.GetControl() != nullptr; }

    std::unique_ptr<GraphDragScaleWindow> m_xStrip;
    std::unique_ptr<GraphDragScaleWindow> m_yStrip;
    std::deque<AxisDragGuard> m_yDragGuards;
    std::deque<AxisDragGuard> m_xDragGuards;
};

class Graph2DWindow : public Graph2DWindowBase<Graph2DDrawer> {
public:
    Graph2DWindow(OWL::TWindow* parent, const wchar_t* title = nullptr,
                  OWL::TModule* module = nullptr);

protected:
    void EvMouseMove(UINT keys, const POINT& point);
    void EvLButtonDown(UINT keys, const POINT& point);
    void EvLButtonUp(UINT keys, const POINT& point);

    DECLARE_RESPONSE_TABLE(Graph2DWindow);
};

extern template class GraphWindow<Graph2DDrawer>;
extern template class Graph2DWindowBase<Graph2DDrawer>;

}  // namespace MGraph1
