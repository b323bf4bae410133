#pragma once

// The heart of a two-dimensional graph: its domain (the visible x range) and range (the visible
// y range), the axes the host's graph services give it, the transforms from data to pixels, the
// grid, the plotters, the annotations and the marker controller. It lays the graph out inside
// a frame rectangle, paints it through a back buffer, renders it directly for pages and
// metafiles, turns the mouse into hints and clicks, and tells its receivers when a redraw
// begins and ends, when the domain or range changes and where the mouse is.
//
// Axes and shown values: the domain, the range, the limits and the extents are the values the
// axes show; a data value v shows as v × f, f the axis's unit factor (SetXAxisScaleFactor).
// The pixel transforms come from the axes and map data values.

#include <memory>
#include <string>
#include <vector>

#include "graph/annotations.h"
#include "graph/graph_display_info.h"
#include "graph/graph_graticule.h"
#include "graph/graph_messages.h"
#include "graph/graph_services_interfaces.h"
#include "graph/plotter.h"
#include "graph/queen_controller.h"
#include "platform/com/com_ptr.h"

namespace OWL {
class TWindow;
}

namespace MGraph1 {

class Graph2DDrawer;

class GraphBase {
public:
    virtual ~GraphBase() = default;
    virtual void Layout(const RECT& frame, bool repaint) = 0;
    // Run once before the first scene is drawn.
    virtual void OnFirstDraw() {}
};

// Holds one raised drag depth of a drawer's axis; lowers it when it goes.
class AxisDragGuard {
public:
    AxisDragGuard(Graph2DDrawer& drawer, bool xAxis);
    AxisDragGuard(AxisDragGuard&& other) noexcept;
    AxisDragGuard& operator=(AxisDragGuard&&) = delete;
    ~AxisDragGuard();

private:
    Graph2DDrawer* m_drawer;
    bool m_xAxis;
};

class Graph2DDrawer : public GraphBase, public MessSys::MessageReceiver {
public:
    // Fetches the graph services and installs an x and a y axis of its own; without services
    // the drawer has no axes and still lays out, paints and renders.
    explicit Graph2DDrawer(OWL::TWindow* window = nullptr);
    // Deletes the plotters and annotations it owns; the others stay their owners'.
    ~Graph2DDrawer() override;
    Graph2DDrawer(const Graph2DDrawer&) = delete;
    Graph2DDrawer& operator=(const Graph2DDrawer&) = delete;

    void Layout(const RECT& frame, bool repaint) override;
    // The whole graph into `rect` through the back buffer.
    virtual void Paint(HDC dc, bool erase, const RECT& rect);
    // The whole graph into `rect` directly, for pages and metafiles.
    virtual void Render(HDC dc, HDC attributeDc, const RECT& rect);
    virtual void DrawPlotters(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip);
    virtual void DrawAnnotations(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip);
    // What lives in the back buffer: axes drawn there, grid, frame lines, plotters.
    virtual void DrawScene(HDC dc, HDC attributeDc, bool erase, const RECT& rect);
    // The debug hook: seven typed characters make a message box.
    virtual void OnChar(UINT character, UINT repeatCount, UINT flags);
    virtual void SetDisplayInfo(const GraphDisplayInfo& info);
    virtual GraphDisplayInfo GetDisplayInfo() const { return m_displayInfo; }
    // The whole client area of the window, when it has one.
    virtual void Invalidate();
    virtual void SetDomain(double min, double max);
    virtual void SetRange(double min, double max);
    void GetDomain(double& min, double& max) const;
    void GetRange(double& min, double& max) const;
    void GetXAxisLimits(double& min, double& max) const;
    void GetYAxisLimits(double& min, double& max) const;
    void GetXAxisExtent(double& min, double& max) const;
    void GetYAxisExtent(double& min, double& max) const;
    std::wstring GetXAxisUnits() const { return m_xUnits; }
    std::wstring GetYAxisUnits() const { return m_yUnits; }
    std::wstring GetXAxisTitle() const { return m_xTitle; }
    std::wstring GetYAxisTitle() const { return m_yTitle; }
    virtual void SetXAxisSwitch(bool on);
    virtual void SetYAxisSwitch(bool on);
    bool GetXAxisSwitch() const { return m_xSwitch; }
    bool GetYAxisSwitch() const { return m_ySwitch; }
    virtual void SetMinimumXSpan(double span);
    virtual void SetMinimumYSpan(double span);
    virtual void OnMouseLeave();
    // The plot rectangle of a frame: the axes' strips lie left of it and below it.
    RECT GetPlotRect(const RECT& frame) const;
    RECT GetFrameRect(const RECT& frame) const { return frame; }
    void AddMouseHintReceiver(MessSys::MessageReceiver* receiver);
    void RemoveMouseHintReceiver(MessSys::MessageReceiver* receiver);
    // Hover: the annotations follow the mouse and the hint receivers hear of it.
    virtual void OnMouseMove(int x, int y);
    void GetMouseHints(int x, int y, std::vector<GraphHint>& hints);
    void AddMarkerReceiver(MessSys::MessageReceiver* receiver);
    void RemoveMarkerReceiver(MessSys::MessageReceiver* receiver);
    void AddRedrawReceiver(MessSys::MessageReceiver* receiver);
    void RemoveRedrawReceiver(MessSys::MessageReceiver* receiver);
    void AddAxisChangeReceiver(MessSys::MessageReceiver* receiver);
    void RemoveAxisChangeReceiver(MessSys::MessageReceiver* receiver);
    // The hints of the annotations for the mouse at (x, y), collected only when someone hears
    // them or `CollectHintsWithoutReceivers` is set.
    virtual void CollectMouseHints(int x, int y, std::vector<GraphHint>& hints);
    // The axis's unit record set anew with `scale` and its unit text.
    virtual void SetXAxisScale(const Transform& scale);
    virtual void SetYAxisScale(const Transform& scale);
    virtual void SetYUnitTransform(const Transform& transform);
    virtual void SetXUnitTransform(const Transform& transform);
    virtual void SetXPixelTransform(const Transform& transform);
    virtual void SetYPixelTransform(const Transform& transform);
    const Transform& XPixelTransform() const { return *m_xPixel; }
    const Transform& YPixelTransform() const { return *m_yPixel; }
    const Transform& XUnitTransform() const { return *m_xUnit; }
    const Transform& YUnitTransform() const { return *m_yUnit; }

    // Plotters and annotations: an owned one is deleted when it is removed or cleared and
    // with the drawer. Adding a null element answers false.
    virtual bool AddPlotter(Plotter* plotter, bool owned);
    virtual bool RemovePlotter(Plotter* plotter);
    // False when there was none.
    virtual bool ClearPlotters();
    int GetPlotterCount() const { return static_cast<int>(m_plotters.size()); }
    Plotter* GetPlotter(int index) const;
    // The click goes to the annotations, the last added first, until one takes it.
    virtual void OnClick(UINT keys, POINT down, POINT up);
    virtual bool AddAnnotation(Annotation* annotation, bool owned);
    virtual bool RemoveAnnotation(Annotation* annotation);
    virtual bool ClearAnnotations();
    int GetAnnotationCount() const { return static_cast<int>(m_annotations.size()); }
    Annotation* GetAnnotation(int index) const;
    virtual void OnDomainChanged() {}
    virtual void OnRangeChanged() {}
    virtual void AddMarker(Queen* marker, bool owned);
    virtual void RemoveMarker(Queen* marker);
    virtual void ResetMarkerController();
    virtual void ApplyToMarkers(double value);

    // The window's mouse.
    void TrackMouse(UINT keys, POINT point);
    void OnLButtonDown(UINT keys, POINT point);
    void OnLButtonUp(UINT keys, POINT point);
    // Stores the domain or range and tells every element and the axis receivers.
    void ApplyDomain(double min, double max);
    void ApplyRange(double min, double max);

    // Axis binding.
    void SetAxes(IGraphAxis* xAxis, IGraphAxis* yAxis, bool xFollowsOwnView,
                 bool yFollowsOwnView);
    void SyncAxes();
    void SetXAxisScaleFactor(double factor);
    void SetYAxisScaleFactor(double factor);
    double GetXAxisScaleFactor() const { return m_xUnitFactor; }
    double GetYAxisScaleFactor() const { return m_yUnitFactor; }
    void SetXAxisLimits(double min, double max);
    void SetYAxisLimits(double min, double max);
    void SetXAxisExtent(double min, double max);
    void SetYAxisExtent(double min, double max);
    void SetXAxisUnits(const std::wstring& text);
    void SetYAxisUnits(const std::wstring& text);
    void SetXAxisTitle(const std::wstring& text);
    void SetYAxisTitle(const std::wstring& text);
    void SetXAxisFlag200();
    void SetYAxisFlag200();
    // Property 5 of both axes; each answers the extent of its strip, then the graph is laid
    // out again in its frame.
    void SetAxesProperty5(LONG value);
    // Both axes lay their ticks and labels out for a device of this resolution (a page's);
    // set before property 5, which measures the labels.
    void SetAxesResolution(LONG dpi);
    // 10 points, 12 under a Chinese or Japanese user interface; the x axis may answer another.
    LONG GetAxisFontSize() const;
    AxisDragGuard BeginXAxisDrag() { return AxisDragGuard(*this, true); }
    AxisDragGuard BeginYAxisDrag() { return AxisDragGuard(*this, false); }
    void SnapshotXAxis();
    void SnapshotYAxis();

    IGraphAxis* GetXAxis() const { return m_xAxis.Get(); }
    IGraphAxis* GetYAxis() const { return m_yAxis.Get(); }
    GraphGraticule& GetGraticule() const { return *m_graticule; }
    void SetGraticule(std::unique_ptr<GraphGraticule> graticule);
    QueenController& GetMarkerController() const { return *m_markers; }
    const RECT& GetFrame() const { return m_frame; }
    void SetFrame(const RECT& frame) { m_frame = frame; }
    bool IsInitialised() const { return m_initialised; }
    void SetInitialised() { m_initialised = true; }
    int GetXDragDepth() const { return m_xDragDepth; }
    int GetYDragDepth() const { return m_yDragDepth; }
    LONG GetXStripHeight() const { return m_xStripHeight; }
    LONG GetYStripWidth() const { return m_yStripWidth; }
    HBITMAP GetBackBuffer() const { return m_backBuffer; }
    OWL::TWindow* GetWindow() const { return m_window; }

    // Set by the graph's users: draw only the axes; collect hints with no one to hear them;
    // hand the axes' span interface the domain; automatic scaling resets both axes.
    bool AxesOnly = false;
    bool CollectHintsWithoutReceivers = false;
    bool XSpanFeed = false;
    bool YSpanFeed = false;
    bool AutoscaleBoth = false;
    bool ShowAnnotations = true;
    bool ShowMarkerController = true;
    bool MarkerCursorFeedback = false;
    bool ShowGraticule = true;
    bool ShowFrame = true;
    bool ShowPlotters = true;

protected:
    // The hosting window's handle; null without a window or before it is made.
    HWND WindowHandle() const;

private:
    template <class T>
    struct Entry {
        T* element;
        bool owned;
    };

    friend class AxisDragGuard;

    // Hands an element what the drawer gives each: limits, transforms, unit records, size.
    void Equip(GraphDrawer& element) const;
    // Every plotter, every annotation and the marker controller.
    template <class Action>
    void ForEachElement(Action action);
    bool AxesDrawnInBuffer() const;
    void DrawAxes(HDC dc, HDC attributeDc, SHORT buffered);
    void SetMinimumSpan(bool x, double span);

    bool m_initialised = false;
    OWL::TWindow* m_window;
    RECT m_frame{0, 0, 100, 100};
    LONG m_markerDistance = 8;
    bool m_xFollowsOwnView = false;
    bool m_yFollowsOwnView = false;
    ComPtr<IGraphAxis> m_xAxis;
    ComPtr<IGraphAxis> m_yAxis;
    std::unique_ptr<GraphGraticule> m_graticule;
    std::unique_ptr<Transform> m_xPixel;
    std::unique_ptr<Transform> m_yPixel;
    std::unique_ptr<Transform> m_xUnit;
    std::unique_ptr<Transform> m_yUnit;
    GraphDisplayInfo m_displayInfo;
    LONG m_yStripWidth = 60;
    LONG m_xStripHeight = 60;
    POINT m_buttonDown{0, 0};
    LONG m_clickTolerance = 4;
    bool m_buttonIsDown = false;
    std::vector<Entry<Plotter>> m_plotters;
    std::vector<Entry<Annotation>> m_annotations;
    std::unique_ptr<QueenController> m_markers;
    double m_domainMin = 0.0;
    double m_domainMax = 1.0;
    double m_rangeMin = 0.0;
    double m_rangeMax = 1.0;
    double m_xLimitsMin = 0.0;
    double m_xLimitsMax = 1.0;
    double m_yLimitsMin = -1.0;
    double m_yLimitsMax = 1.0;
    double m_xExtentMin = -1.0;
    double m_xExtentMax = 1.0;
    double m_yExtentMin = -1.0;
    double m_yExtentMax = 1.0;
    bool m_xMinimumSpanSet = false;
    bool m_yMinimumSpanSet = false;
    double m_xMinimumSpanPair[2] = {1.0, 0.0};
    double m_yMinimumSpanPair[2] = {1.0, 0.0};
    std::wstring m_xUnits;
    std::wstring m_yUnits;
    std::wstring m_xTitle;
    std::wstring m_yTitle;
    bool m_xSwitch = false;
    bool m_ySwitch = false;
    MessSys::MessageSender m_redrawSender;
    MessSys::MessageSender m_hintSender;
    MessSys::MessageSender m_axisSender;
    HBITMAP m_backBuffer = nullptr;
    SIZE m_backBufferSize{0, 0};
    bool m_needsFullRedraw = true;
    std::string m_typedKeys;
    double m_xMinimumSpan = 0.0;
    double m_yMinimumSpan = 0.0;
    double m_xUnitFactor = 1.0;
    double m_yUnitFactor = 1.0;
    int m_yDragDepth = 0;
    int m_xDragDepth = 0;
    ComPtr<IGraphAxis> m_xSnapshot;
    ComPtr<IGraphAxis> m_ySnapshot;
};

}  // namespace MGraph1
