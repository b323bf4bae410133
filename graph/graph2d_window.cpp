/*
 * Joins a graph drawer to a window, so that layout, painting and mouse events reach the drawer and
 * two strips can rescale its axes. Set-up lays the drawer out, swaps in the strips' axes and lays
 * it out again. From then on the strips report through Receive, which turns their messages into
 * new transforms and a new domain (x) or range (y). The window owns the strips and is registered
 * with them as a receiver, so it must unregister before they go.
 */
#include "graph/graph2d_window.h"

namespace MGraph1 {

template <class Drawer>
GraphWindow<Drawer>::GraphWindow(OWL::TWindow* parent, const wchar_t* title,
                                 OWL::TModule* module)
    : GraphWindowBase(parent, title, module), Drawer(this)
{
}

template <class Drawer>
void GraphWindow<Drawer>::SetupWindow()
{
    OWL::TWindow::SetupWindow();
    LayoutGraph(GetClientRect(), false);
}

template <class Drawer>
void GraphWindow<Drawer>::LayoutGraph(const RECT& client, bool repaint)
{
    // Invalidation comes before the size test, so a window too small to lay out is still
    // repainted. Without a handle there is nothing to invalidate.
    if (repaint && GetHandle() != nullptr) OWL::TWindow::Invalidate(repaint);
    const RECT& insets = GetInsets();
    const RECT frame{client.left + insets.left, client.top + insets.top,
                     client.right - insets.right, client.bottom - insets.bottom};
    // With insets of 10 on each side, a client width of 15 gives 5 - 10 = -5 and the drawer keeps
    // its last frame; a width of 20 gives 0 and is still laid out.
    if (frame.right - frame.left < 0 || frame.bottom - frame.top < 0) return;
    Drawer::SetFrame(frame);
    Drawer::Layout(frame, true);
}

template <class Drawer>
void GraphWindow<Drawer>::PaintGraph(HDC dc, bool erase, const RECT& rect)
{
    const RECT& insets = GetInsets();
    const RECT inside{rect.left + insets.left, rect.top + insets.top, rect.right - insets.right,
                      rect.bottom - insets.bottom};
    Drawer::Paint(dc, erase, inside);
}

template <class Drawer>
void GraphWindow<Drawer>::OnGraphMouseLeave()
{
    Drawer::OnMouseLeave();
}

template <class Drawer>
Graph2DWindowBase<Drawer>::Graph2DWindowBase(OWL::TWindow* parent, const wchar_t* title,
                                             OWL::TModule* module)
    : GraphWindow<Drawer>(parent, title, module),
      m_xStrip(std::make_unique<GraphDragScaleWindow>(this, 110035, XStripId, 0, -1)),
      m_yStrip(std::make_unique<GraphDragScaleWindow>(this, 110032, YStripId, 0, -1))
{
    m_xStrip->AddReceiver(this);
    m_yStrip->AddReceiver(this);
    Drawer::SetGraticule(std::make_unique<GraphGraticule>(
        Drawer::GetDisplayInfo(), m_xStrip->GetAxis().Get(), m_yStrip->GetAxis().Get()));
}

template <class Drawer>
Graph2DWindowBase<Drawer>::~Graph2DWindowBase()
{
    // Unregistering first keeps the strips from reporting to a window that is being torn down.
    m_xStrip->RemoveReceiver(this);
    m_yStrip->RemoveReceiver(this);
    m_yDragGuards.clear();
    m_xDragGuards.clear();
    m_yStrip.reset();
    m_xStrip.reset();
}

template <class Drawer>
void Graph2DWindowBase<Drawer>::SetupWindow()
{
    OWL::TWindow::SetupWindow();
    this->LayoutGraph(this->GetClientRect(), false);
    Drawer::SetAxes(m_xStrip->GetAxis().Get(), m_yStrip->GetAxis().Get(),
                    m_xStrip->FollowsOwnView(), m_yStrip->FollowsOwnView());
    // The second layout lets the drawer fit the same frame to the strips' axes that SetAxes has
    // just put in place.
    this->LayoutGraph(this->GetClientRect(), false);
    if (!Drawer::IsInitialised()) {
        Drawer::OnFirstDraw();
        Drawer::SetInitialised();
    }
}

template <class Drawer>
bool Graph2DWindowBase<Drawer>::Receive(MessSys::Message& message)
{
    // False means the message is not handled here: it comes from no strip, carries an id other
    // than the two known ones, or is of a kind not tested below.
    const auto strip = dynamic_cast<StripMessage*>(&message);
    if (strip == nullptr) return false;
    const bool x = strip->SenderId == XStripId;
    if (!x && strip->SenderId != YStripId) return false;
    GraphDragScaleWindow& source = x ? *m_xStrip : *m_yStrip;
    std::deque<AxisDragGuard>& guards = x ? m_xDragGuards : m_yDragGuards;
    double min = 0.0, max = 0.0;
    if (dynamic_cast<MsgBeginDrag*>(&message) != nullptr) {
        // The grid keeps the ticks the drag began with; the drawer leaves the axis alone.
        if (x) {
            Drawer::SnapshotXAxis();
            guards.push_back(Drawer::BeginXAxisDrag());
        } else {
            Drawer::SnapshotYAxis();
            guards.push_back(Drawer::BeginYAxisDrag());
        }
        return true;
    }
    if (dynamic_cast<MsgEndDrag*>(&message) != nullptr) {
        if (!Handles(source)) return true;
        // The deque has kept the guard alive since the drag began. It goes before the final limits
        // are applied, so that call no longer runs under this guard.
        if (!guards.empty()) guards.pop_back();
        source.GetScaleRange(min, max);
        x ? Drawer::ApplyDomain(min, max) : Drawer::ApplyRange(min, max);
        return true;
    }
    if (const auto scaling = dynamic_cast<MsgScalingChanged*>(&message)) {
        if (!Handles(source)) return true;
        // The pair is the new pixel transform; the unit transform keeps its factor.
        if (x) {
            Drawer::SetXPixelTransform(*scaling->Scaling);
            Drawer::SetXUnitTransform({Drawer::GetXAxisScaleFactor(), 0.0});
        } else {
            Drawer::SetYPixelTransform(*scaling->Scaling);
            Drawer::SetYUnitTransform({Drawer::GetYAxisScaleFactor(), 0.0});
        }
        source.GetScaleRange(min, max);
        x ? Drawer::ApplyDomain(min, max) : Drawer::ApplyRange(min, max);
        return true;
    }
    if (dynamic_cast<MsgAutoScale*>(&message) != nullptr) {
        // When the drawer does not scale both axes at once, only the sender's axis is reset: the x
        // strip gives resetRange false and resetDomain true.
        const bool resetRange = Drawer::AutoscaleBoth ? true : !x;
        const bool resetDomain = Drawer::AutoscaleBoth ? true : x;
        if (resetRange && Handles(*m_yStrip)) {
            Drawer::GetYAxisLimits(min, max);
            Drawer::SetRange(min, max);
        }
        if (resetDomain && Handles(*m_xStrip)) {
            Drawer::GetXAxisLimits(min, max);
            Drawer::SetDomain(min, max);
        }
        return true;
    }
    return false;
}

// The template bodies are visible only in this source file, so another drawer type would need its
// own instantiations here.
template class GraphWindow<Graph2DDrawer>;
template class Graph2DWindowBase<Graph2DDrawer>;

// clang-format off
DEFINE_RESPONSE_TABLE1(Graph2DWindow, GraphWindowBase)
EV_WM_MOUSEMOVE,
EV_WM_LBUTTONDOWN,
EV_WM_LBUTTONUP,
END_RESPONSE_TABLE;
// clang-format on

Graph2DWindow::Graph2DWindow(OWL::TWindow* parent, const wchar_t* title, OWL::TModule* module)
    : Graph2DWindowBase<Graph2DDrawer>(parent, title, module)
{
}

void Graph2DWindow::EvMouseMove(UINT keys, const POINT& point)
{
    TrackMouseLeave();
    TrackMouse(keys, point);
}

void Graph2DWindow::EvLButtonDown(UINT keys, const POINT& point) { OnLButtonDown(keys, point); }

void Graph2DWindow::EvLButtonUp(UINT keys, const POINT& point) { OnLButtonUp(keys, point); }

}  // namespace MGraph1
