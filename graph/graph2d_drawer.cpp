/*
 * Draws a two-axis graph with its grid, plotters, markers and annotations, on screen through a
 * kept bitmap or straight to a DC with Render. Paint rebuilds the bitmap with DrawScene only when
 * m_needsFullRedraw is set or a visible plotter asks for it, copies it out, and lays markers and
 * annotations over the copy. SetDomain and SetRange pass a new view to the axes and, through
 * ApplyDomain and ApplyRange, to the elements and receivers. Elements get the addresses of the
 * drawer's Transform objects from Equip. The drag depths counted by AxisDragGuard block view
 * changes of the dragged axis.
 */
#include "graph/graph2d_drawer.h"

#include <algorithm>
#include <cstdlib>

#include "graph/axis_query.h"
#include "graph/draw_line.h"
#include "graph/graph_services.h"
#include "platform/owl/window.h"
#include "platform/win32/painting.h"

namespace MGraph1 {
namespace {

// True only for an axis that offers the geometry interface and answers exactly S_OK; another
// success code such as S_FALSE counts as having no rectangle.
bool HasRect(IGraphAxis* axis, RECT& rect)
{
    const auto geometry = AxisInterface<IGraphAxisGeometry>(axis, IID_IGraphAxisGeometry);
    return geometry && geometry->GetRect(&rect) == S_OK;
}

// Empty when there are no services or the creation fails, so the constructor can go on without
// axes.
ComPtr<IGraphAxis> NewAxis(IGraphServices* services, LONG kind)
{
    ComPtr<IGraphAxis> axis;
    if (services != nullptr &&
        FAILED(services->CreateAxis(0, 0, kind, axis.ReleaseAndGetAddressOf())))
        axis.Reset();
    return axis;
}

// The bitmap of a memory DC, selected while the object lives.
class Selected {
public:
    // A bitmap can be selected into one DC at a time and cannot be deleted while selected, so keep
    // these objects in the narrowest scope.
    Selected(HDC dc, HBITMAP bitmap) : m_dc(dc), m_previous(SelectObject(dc, bitmap)) {}
    ~Selected() { SelectObject(m_dc, m_previous); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// The viewport origin of a DC moved while the object lives.
class Origin {
public:
    Origin(HDC dc, int x, int y) : m_dc(dc) { SetViewportOrgEx(dc, x, y, &m_previous); }
    ~Origin() { SetViewportOrgEx(m_dc, m_previous.x, m_previous.y, nullptr); }
    Origin(const Origin&) = delete;
    Origin& operator=(const Origin&) = delete;

private:
    HDC m_dc;
    POINT m_previous{};
};

void FillWhite(HDC dc, const RECT& rect)
{
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

}  // namespace

// While a guard lives, SetDomain or SetRange for its axis returns at once, Paint can refresh just
// that axis's strip, and the grid uses the tick snapshot if there is one. A depth is counted
// rather than a flag set, so guards may overlap. The drawer must outlive the guard, which holds a
// plain pointer to it.
AxisDragGuard::AxisDragGuard(Graph2DDrawer& drawer, bool xAxis) : m_drawer(&drawer), m_xAxis(xAxis)
{
    ++(xAxis ? drawer.m_xDragDepth : drawer.m_yDragDepth);
}

// The source is left with a null drawer, so its destructor counts nothing down and the depth drops
// once for the pair.
AxisDragGuard::AxisDragGuard(AxisDragGuard&& other) noexcept
    : m_drawer(std::exchange(other.m_drawer, nullptr)), m_xAxis(other.m_xAxis)
{
}

AxisDragGuard::~AxisDragGuard()
{
    if (m_drawer != nullptr) --(m_xAxis ? m_drawer->m_xDragDepth : m_drawer->m_yDragDepth);
}

Graph2DDrawer::Graph2DDrawer(OWL::TWindow* window)
    : m_window(window),
      m_graticule(std::make_unique<GraphGraticule>()),
      m_xPixel(std::make_unique<Transform>()),
      m_yPixel(std::make_unique<Transform>()),
      m_xUnit(std::make_unique<Transform>()),
      m_yUnit(std::make_unique<Transform>())
{
    // Equip hands out the addresses of the transforms, so they must exist before this call. The
    // controller must in turn exist before anything runs ForEachElement, which uses m_markers
    // without a null test.
    ResetMarkerController();
    IGraphServices* services = GetGraphServices();
    const ComPtr<IGraphServices> held(services);
    const ComPtr<IGraphAxis> x = NewAxis(services, GraphAxisKindX);
    const ComPtr<IGraphAxis> y = NewAxis(services, GraphAxisKindY);
    SetAxes(x.Get(), y.Get(), false, false);
}

Graph2DDrawer::~Graph2DDrawer()
{
    if (m_backBuffer != nullptr) DeleteObject(m_backBuffer);
    // What the views hand over owned is the drawer's to delete.
    for (const Entry<Plotter>& entry : m_plotters)
        if (entry.owned) delete entry.element;
    for (const Entry<Annotation>& entry : m_annotations)
        if (entry.owned) delete entry.element;
}

HWND Graph2DDrawer::WindowHandle() const
{
    return m_window != nullptr ? m_window->GetHandle() : nullptr;
}

// The y axis strip is cut from the left and the x axis strip from the bottom. The result is at
// least one pixel wide and high even when the strips are larger than the frame: a frame of 30 by
// 20 at the origin with strips of 40 and 25 gives left 40, right 41, top -6, bottom -5.
RECT Graph2DDrawer::GetPlotRect(const RECT& frame) const
{
    RECT plot;
    plot.left = frame.left + m_yStripWidth;
    plot.bottom = frame.bottom - m_xStripHeight;
    plot.right = std::max<LONG>(frame.right, plot.left + 1);
    plot.top = std::min<LONG>(frame.top, plot.bottom - 1);
    return plot;
}

// Brings a new element up to the present state. Limits and plot size are values that
// ForEachElement must send again after each change, whereas the transforms are passed as
// addresses, and later changes are assigned into the same objects. An element that is not owned
// must therefore not use them after the drawer is gone.
void Graph2DDrawer::Equip(GraphDrawer& element) const
{
    element.SetXLimits(m_domainMin, m_domainMax);
    element.SetYLimits(m_rangeMin, m_rangeMax);
    element.SetXTransform(m_xPixel.get(), false);
    element.SetYTransform(m_yPixel.get(), false);
    element.SetXAxisScale(m_xUnit.get(), false);
    element.SetYAxisScale(m_yUnit.get(), false);
    const RECT plot = GetPlotRect(m_frame);
    element.SetPlotSize(std::abs(plot.right - plot.left), std::abs(plot.bottom - plot.top));
}

template <class Action>
void Graph2DDrawer::ForEachElement(Action action)
{
    for (const Entry<Plotter>& entry : m_plotters) action(*entry.element);
    for (const Entry<Annotation>& entry : m_annotations) action(*entry.element);
    action(*m_markers);
}

// Fits axes and elements to a frame; an empty frame changes nothing. For a frame of 400 by 300 at
// the origin, a y strip of 40 and an x strip of 25, the plot is (40, 0) to (400, 275), the x axis
// gets the 25 rows below it and the y axis the 40 columns to its left. Each axis gets its
// rectangle before its transform is read, so the transform is the one for the new size.
void Graph2DDrawer::Layout(const RECT& frame, bool)
{
    if (frame.right - frame.left < 1 || frame.bottom - frame.top < 1) return;
    m_needsFullRedraw = true;
    const RECT plot = GetPlotRect(frame);
    if (m_xAxis) {
        const RECT strip{plot.left, plot.bottom, plot.right, frame.bottom};
        m_xAxis->SetRect(&strip);
        Transform transform;
        m_xAxis->GetTransform(&transform);
        SetXPixelTransform(transform);
    }
    if (m_yAxis) {
        const RECT strip{frame.left, plot.top, plot.left, plot.bottom};
        m_yAxis->SetRect(&strip);
        Transform transform;
        m_yAxis->GetTransform(&transform);
        SetYPixelTransform(transform);
    }
    const LONG width = plot.right - plot.left;
    const LONG height = plot.bottom - plot.top;
    ForEachElement([&](GraphDrawer& element) { element.SetPlotSize(width, height); });
}

// Both axes must offer the options and have the bit set; if one does not, neither is treated as
// drawn in the buffer.
bool Graph2DDrawer::AxesDrawnInBuffer() const
{
    const auto xOptions = AxisInterface<IGraphAxisOptions>(m_xAxis.Get(), IID_IGraphAxisOptions);
    const auto yOptions = AxisInterface<IGraphAxisOptions>(m_yAxis.Get(), IID_IGraphAxisOptions);
    ULONG xBits = 0, yBits = 0;
    return xOptions && yOptions && SUCCEEDED(xOptions->GetOptions(&xBits)) &&
           SUCCEEDED(yOptions->GetOptions(&yBits)) && (xBits & GraphAxisDrawnInBuffer) != 0 &&
           (yBits & GraphAxisDrawnInBuffer) != 0;
}

// Brings the kept bitmap up to date and copies it to the window. There are three ways: the whole
// scene is drawn again, only axis strips are drawn into the kept picture, or the bitmap is copied
// as it is. An empty rectangle, or AxesOnly with axes that are not drawn in the buffer, returns
// early without any message.
void Graph2DDrawer::Paint(HDC dc, bool erase, const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width < 1 || height < 1) return;
    const bool axesInBuffer = AxesDrawnInBuffer();
    if (AxesOnly) {
        if (!axesInBuffer) {
            FillWhite(dc, rect);
            return;
        }
        // The axes-only picture overwrites the bitmap, so the next ordinary paint has to rebuild
        // the scene.
        m_needsFullRedraw = true;
    }
    const HDC memory = CreateCompatibleDC(dc);
    const RECT plot = GetPlotRect(rect);
    const RECT buffer{0, 0, width, height};
    // The messages carry the address of this local record, so receivers must not keep it. No
    // return lies between the begin and the end message, so a begin is followed by its end.
    const RedrawRecord record{width,       height,     plot,      m_domainMin,
                              m_domainMax, m_rangeMin, m_rangeMax};
    MsgGraph2DDrawerNotifyBeginRedraw begin(WindowHandle(), &record);
    m_redrawSender.Send(begin);
    for (const Entry<Annotation>& entry : m_annotations) entry.element->ResetDrawState();

    if (m_backBuffer != nullptr &&
        (m_backBufferSize.cx != width || m_backBufferSize.cy != height)) {
        DeleteObject(m_backBuffer);
        m_backBuffer = nullptr;
    }
    if (m_backBuffer == nullptr) {
        // The bitmap takes the target's planes and colour depth, so that it can be selected into
        // the memory DC and copied without conversion. Its contents are undefined until drawn,
        // hence the forced redraw.
        m_backBuffer = CreateBitmap(width, height, static_cast<UINT>(GetDeviceCaps(dc, PLANES)),
                                    static_cast<UINT>(GetDeviceCaps(dc, BITSPIXEL)), nullptr);
        m_backBufferSize = {width, height};
        m_needsFullRedraw = true;
    }
    bool redrawWanted = false;
    // Hidden plotters are not asked. NeedsRedraw sets the lasting flag, while NeedsReload counts
    // for this paint alone; either one leads to the full scene.
    if (!m_needsFullRedraw) {
        for (const Entry<Plotter>& entry : m_plotters) {
            if (!entry.element->IsVisible()) continue;
            if (entry.element->NeedsRedraw()) m_needsFullRedraw = true;
            if (entry.element->NeedsReload()) redrawWanted = true;
        }
    }
    if (!AxesOnly && (m_needsFullRedraw || redrawWanted)) {
        const Selected selected(memory, m_backBuffer);
        DrawScene(memory, memory, erase, buffer);
        m_needsFullRedraw = false;
    } else if (axesInBuffer && ShowFrame) {
        const Selected selected(memory, m_backBuffer);
        if (AxesOnly) {
            FillWhite(memory, buffer);
            const RECT shifted = GetPlotRect(buffer);
            DrawLine(memory, shifted.left, shifted.top, shifted.left, shifted.bottom - 1);
            // LineTo goes on from where DrawLine ended, the plot's bottom left corner, so the two
            // calls make one L-shaped frame.
            LineTo(memory, shifted.right, shifted.bottom - 1);
        }
        RECT xRect{}, yRect{};
        // The axes keep their rectangles in window coordinates, while the bitmap starts at (0, 0),
        // hence the shifted origin. With the frame at (10, 20), an axis edge at column 50 lands in
        // bitmap column 40.
        if ((m_xDragDepth > 0 || m_yDragDepth > 0 || AxesOnly) && HasRect(m_xAxis.Get(), xRect) &&
            HasRect(m_yAxis.Get(), yRect)) {
            // While a strip is dragged only its axis is drawn again into the kept picture.
            const Origin origin(memory, -m_frame.left, -m_frame.top);
            if (m_xDragDepth > 0 || AxesOnly) {
                // The strip is cleared first, or the old ticks and labels would show through the
                // new ones.
                FillWhite(memory, xRect);
                m_xAxis->Draw(memory, nullptr, -1);
            }
            if (m_yDragDepth > 0 || AxesOnly) {
                FillWhite(memory, yRect);
                m_yAxis->Draw(memory, nullptr, -1);
            }
        }
    }
    {
        const Selected selected(memory, m_backBuffer);
        BitBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, SRCCOPY);
    }
    // The bitmap was deselected when the scope above closed, so it outlives this DC for the next
    // paint.
    DeleteDC(memory);
    // Markers and annotations go onto the target after the copy and never into the bitmap, so a
    // change to them needs no new scene.
    if (ShowMarkerController) m_markers->DrawChain(dc, dc, plot, rect);
    if (ShowAnnotations) DrawAnnotations(dc, dc, plot, rect);
    MsgGraph2DDrawerNotifyEndRedraw end(WindowHandle(), &record);
    m_redrawSender.Send(end);
}

// Uses both axes without a null test, so callers check first: Render tests the pointers, DrawScene
// calls HasRect on both.
void Graph2DDrawer::DrawAxes(HDC dc, HDC attributeDc, SHORT buffered)
{
    m_xAxis->Draw(dc, attributeDc, buffered);
    m_yAxis->Draw(dc, attributeDc, buffered);
}

// Later layers cover earlier ones: white ground, axes, grid, frame, then the plotters. Markers and
// annotations are left to the caller. OnFirstDraw runs once, before the first scene is drawn.
void Graph2DDrawer::DrawScene(HDC dc, HDC attributeDc, bool erase, const RECT& rect)
{
    if (!m_initialised) {
        OnFirstDraw();
        m_initialised = true;
    }
    if (erase) FillWhite(dc, rect);
    const RECT plot = GetPlotRect(rect);
    RECT xRect{}, yRect{};
    if (AxesDrawnInBuffer() && ShowFrame && HasRect(m_xAxis.Get(), xRect) &&
        HasRect(m_yAxis.Get(), yRect)) {
        const Origin origin(dc, -m_frame.left, -m_frame.top);
        DrawAxes(dc, nullptr, -1);
    }
    if (m_displayInfo.Visible && ShowGraticule) {
        // Passed on again for each scene, so a grid exchanged through SetGraticule also gets the
        // present settings.
        m_graticule->SetDisplayInfo(m_displayInfo);
        // While a strip is dragged the grid keeps the ticks the drag began with.
        IGraphAxis* x = m_xSnapshot && m_xDragDepth > 0 ? m_xSnapshot.Get() : m_xAxis.Get();
        IGraphAxis* y = m_ySnapshot && m_yDragDepth > 0 ? m_ySnapshot.Get() : m_yAxis.Get();
        m_graticule->SetTickSources(x, y);
        m_graticule->SetRect(plot);
        m_graticule->Draw(dc, attributeDc, nullptr);
    }
    if (ShowFrame) {
        DrawLine(dc, plot.left, plot.top, plot.left, plot.bottom - 1);
        LineTo(dc, plot.right, plot.bottom - 1);
    }
    if (ShowPlotters) DrawPlotters(dc, attributeDc, plot, rect);
}

// Draws everything directly, without the kept bitmap and without redraw messages. Layout sets the
// axes, transforms and plot sizes for this rectangle, and they stay that way afterwards.
void Graph2DDrawer::Render(HDC dc, HDC attributeDc, const RECT& rect)
{
    Layout(rect, false);
    const bool axes = ShowFrame && m_xAxis && m_yAxis;
    // The scene's white fill covers the axes' strips, so they are drawn again over it.
    if (axes) DrawAxes(dc, attributeDc, 0);
    DrawScene(dc, attributeDc, true, rect);
    const RECT plot = GetPlotRect(rect);
    if (ShowMarkerController) m_markers->DrawChain(dc, attributeDc, plot, rect);
    if (ShowAnnotations) DrawAnnotations(dc, attributeDc, plot, rect);
    if (axes) DrawAxes(dc, attributeDc, 0);
}

// Plotters are drawn in the order they were added, so a later one lies over the earlier ones.
void Graph2DDrawer::DrawPlotters(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip)
{
    for (const Entry<Plotter>& entry : m_plotters)
        if (entry.element->IsVisible()) entry.element->DrawChain(dc, attributeDc, plot, clip);
}

void Graph2DDrawer::DrawAnnotations(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip)
{
    // Each annotation tells for itself whether it is shown.
    for (const Entry<Annotation>& entry : m_annotations)
        entry.element->DrawChain(dc, attributeDc, plot, clip);
}

void Graph2DDrawer::SetDisplayInfo(const GraphDisplayInfo& info)
{
    m_displayInfo = info;
    m_graticule->SetDisplayInfo(info);
}

// Only asks for a paint, which may still copy the old bitmap; whoever changes the scene must also
// set m_needsFullRedraw. Without a window it does nothing.
void Graph2DDrawer::Invalidate()
{
    if (const HWND window = WindowHandle()) InvalidateRect(window, nullptr, TRUE);
}

// Ignored while the x strip is dragged. The axis interface takes the upper end first and the span
// as length and start: SetDomain(2, 10) calls SetView(10, 2) and, with XSpanFeed, SetSpan(8, 2).
void Graph2DDrawer::SetDomain(double min, double max)
{
    if (m_xDragDepth > 0) return;
    if (m_xAxis) {
        m_xAxis->SetView(max, min);
        if (XSpanFeed)
            if (const auto span = AxisInterface<IGraphAxisSpan>(m_xAxis.Get(), IID_IGraphAxisSpan))
                span->SetSpan(max - min, min);
    }
    // An axis that follows its own view reports the change back through its strip.
    if (!(m_xAxis && m_xFollowsOwnView)) ApplyDomain(min, max);
}

// Works like SetDomain for the y axis, but has no span to feed.
void Graph2DDrawer::SetRange(double min, double max)
{
    if (m_yDragDepth > 0) return;
    if (m_yAxis) m_yAxis->SetView(max, min);
    if (!(m_yAxis && m_yFollowsOwnView)) ApplyRange(min, max);
}

// The new limits are stored before the hook runs and the elements have them before the message
// goes out, so neither OnDomainChanged nor a receiver that calls GetDomain sees old values. Keep
// that order.
void Graph2DDrawer::ApplyDomain(double min, double max)
{
    m_domainMin = min;
    m_domainMax = max;
    OnDomainChanged();
    ForEachElement([&](GraphDrawer& element) { element.SetXLimits(min, max); });
    for (const Entry<Plotter>& entry : m_plotters) entry.element->MarkForRedraw();
    // The grid follows the axis: the picture is drawn anew.
    m_needsFullRedraw = true;
    Invalidate();
    MsgGraph2DDrawerOnDomainChanged changed(WindowHandle());
    m_axisSender.Send(changed);
}

// Keeps the order of ApplyDomain and uses the same sender, so receivers tell the two changes apart
// by the type of the message.
void Graph2DDrawer::ApplyRange(double min, double max)
{
    m_rangeMin = min;
    m_rangeMax = max;
    OnRangeChanged();
    ForEachElement([&](GraphDrawer& element) { element.SetYLimits(min, max); });
    for (const Entry<Plotter>& entry : m_plotters) entry.element->MarkForRedraw();
    m_needsFullRedraw = true;
    Invalidate();
    MsgGraph2DDrawerOnRangeChanged changed(WindowHandle());
    m_axisSender.Send(changed);
}

// Gives the limits last applied. These can differ from the last SetDomain call, which is dropped
// during a drag and, for an axis that follows its own view, does not apply the limits itself.
void Graph2DDrawer::GetDomain(double& min, double& max) const
{
    min = m_domainMin;
    max = m_domainMax;
}

void Graph2DDrawer::GetRange(double& min, double& max) const
{
    min = m_rangeMin;
    max = m_rangeMax;
}

void Graph2DDrawer::GetXAxisLimits(double& min, double& max) const
{
    min = m_xLimitsMin;
    max = m_xLimitsMax;
}

void Graph2DDrawer::GetYAxisLimits(double& min, double& max) const
{
    min = m_yLimitsMin;
    max = m_yLimitsMax;
}

void Graph2DDrawer::GetXAxisExtent(double& min, double& max) const
{
    min = m_xExtentMin;
    max = m_xExtentMax;
}

void Graph2DDrawer::GetYAxisExtent(double& min, double& max) const
{
    min = m_yExtentMin;
    max = m_yExtentMax;
}

// Assigns into the existing object, as the other three transform setters do; a newly allocated one
// would leave the elements with the address of the old.
void Graph2DDrawer::SetYUnitTransform(const Transform& transform)
{
    *m_yUnit = transform;
    Invalidate();
}

void Graph2DDrawer::SetXUnitTransform(const Transform& transform)
{
    *m_xUnit = transform;
    Invalidate();
}

void Graph2DDrawer::SetXPixelTransform(const Transform& transform)
{
    *m_xPixel = transform;
    Invalidate();
}

void Graph2DDrawer::SetYPixelTransform(const Transform& transform)
{
    *m_yPixel = transform;
    Invalidate();
}

// Takes ownership and destroys the previous grid. It must not be null, since SetDisplayInfo and
// DrawScene use the grid without a test.
void Graph2DDrawer::SetGraticule(std::unique_ptr<GraphGraticule> graticule)
{
    m_graticule = std::move(graticule);
}

// False only for null. Duplicates are not looked for, so an owned plotter must be added just once:
// each owned entry is deleted on its own.
bool Graph2DDrawer::AddPlotter(Plotter* plotter, bool owned)
{
    if (plotter == nullptr) return false;
    Equip(*plotter);
    m_plotters.push_back({plotter, owned});
    m_needsFullRedraw = true;
    return true;
}

bool Graph2DDrawer::RemovePlotter(Plotter* plotter)
{
    // The search runs from the back, so the latest entry for this plotter is the one removed. An
    // owned plotter is deleted here and the caller's pointer is then dead.
    const auto found = std::find_if(m_plotters.rbegin(), m_plotters.rend(),
                                    [&](const Entry<Plotter>& e) { return e.element == plotter; });
    if (found == m_plotters.rend()) return false;
    if (found->owned) delete found->element;
    // erase needs a forward iterator, and base() points one past the element found, hence the
    // step. For the last of three entries, found.base() is the end and next(found).base() is index
    // 2.
    m_plotters.erase(std::next(found).base());
    m_needsFullRedraw = true;
    return true;
}

// Returns whether there was anything to clear, unlike ClearAnnotations, whose result is true even
// for an empty list.
bool Graph2DDrawer::ClearPlotters()
{
    const bool had = !m_plotters.empty();
    for (const Entry<Plotter>& entry : m_plotters)
        if (entry.owned) delete entry.element;
    m_plotters.clear();
    m_needsFullRedraw = true;
    return had;
}

Plotter* Graph2DDrawer::GetPlotter(int index) const
{
    // The sign is tested before the cast, as -1 would turn into a huge index.
    return index >= 0 && index < GetPlotterCount()
               ? m_plotters[static_cast<std::size_t>(index)].element
               : nullptr;
}

// Asks for no new scene, because annotations are drawn over the copied bitmap. The rule for owned
// duplicates is the same as for plotters.
bool Graph2DDrawer::AddAnnotation(Annotation* annotation, bool owned)
{
    if (annotation == nullptr) return false;
    Equip(*annotation);
    m_annotations.push_back({annotation, owned});
    return true;
}

// Takes out the latest matching entry, in the same way as RemovePlotter, and deletes it if owned.
bool Graph2DDrawer::RemoveAnnotation(Annotation* annotation)
{
    const auto found =
        std::find_if(m_annotations.rbegin(), m_annotations.rend(),
                     [&](const Entry<Annotation>& e) { return e.element == annotation; });
    if (found == m_annotations.rend()) return false;
    if (found->owned) delete found->element;
    m_annotations.erase(std::next(found).base());
    return true;
}

bool Graph2DDrawer::ClearAnnotations()
{
    for (const Entry<Annotation>& entry : m_annotations)
        if (entry.owned) delete entry.element;
    m_annotations.clear();
    return true;
}

Annotation* Graph2DDrawer::GetAnnotation(int index) const
{
    return index >= 0 && index < GetAnnotationCount()
               ? m_annotations[static_cast<std::size_t>(index)].element
               : nullptr;
}

void Graph2DDrawer::AddMarker(Queen* marker, bool owned)
{
    if (marker != nullptr) m_markers->AddMarker(marker, owned);
}

void Graph2DDrawer::RemoveMarker(Queen* marker) { m_markers->RemoveMarker(marker); }

// Replaces the controller with a fresh one that takes over only the marker distance; markers and
// marker receivers have to be added again. The new one is equipped before the exchange, so
// m_markers is never null in between.
void Graph2DDrawer::ResetMarkerController()
{
    auto markers = std::make_unique<QueenController>();
    markers->SetMarkerDistance(m_markerDistance);
    Equip(*markers);
    m_markers = std::move(markers);
}

void Graph2DDrawer::ApplyToMarkers(double value) { m_markers->ApplyToMarkers(value); }

// Registers with the present controller, so the registration does not survive
// ResetMarkerController.
void Graph2DDrawer::AddMarkerReceiver(MessSys::MessageReceiver* receiver)
{
    m_markers->AddReceiver(receiver);
}

void Graph2DDrawer::RemoveMarkerReceiver(MessSys::MessageReceiver* receiver)
{
    m_markers->RemoveReceiver(receiver);
}

// These receivers get the begin and end messages of Paint; Render sends none.
void Graph2DDrawer::AddRedrawReceiver(MessSys::MessageReceiver* receiver)
{
    m_redrawSender.AddReceiver(receiver);
}

void Graph2DDrawer::RemoveRedrawReceiver(MessSys::MessageReceiver* receiver)
{
    m_redrawSender.RemoveReceiver(receiver);
}

// One registration covers both changes of the domain and changes of the range.
void Graph2DDrawer::AddAxisChangeReceiver(MessSys::MessageReceiver* receiver)
{
    m_axisSender.AddReceiver(receiver);
}

void Graph2DDrawer::RemoveAxisChangeReceiver(MessSys::MessageReceiver* receiver)
{
    m_axisSender.RemoveReceiver(receiver);
}

void Graph2DDrawer::AddMouseHintReceiver(MessSys::MessageReceiver* receiver)
{
    m_hintSender.AddReceiver(receiver);
}

void Graph2DDrawer::RemoveMouseHintReceiver(MessSys::MessageReceiver* receiver)
{
    m_hintSender.RemoveReceiver(receiver);
}

}  // namespace MGraph1
