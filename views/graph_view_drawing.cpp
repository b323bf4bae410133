// The graph views' drawing: the series built for a drawer, the regression line, the messages
// of the drawer, and the drawing of pages and metafiles through a drawer of their own.

#include <cfloat>

#include "document/loopdata/tavrin_data.h"
#include "foundation/static_text.h"
#include "graph/glyph_plotter.h"
#include "graph/graph2d_window.h"
#include "graph/graph_messages.h"
#include "graph/xyc_plotter.h"
#include "host/tavrin_document.h"
#include "host/view_context_interfaces.h"
#include "platform/win32/enhanced_metafile.h"
#include "platform/win32/timers.h"
#include "platform/win32/painting.h"
#include "views/graph_view_base.h"
#include "views/trace_appearance.h"
#include "views/view_plot_data.h"

namespace Tavrin {

// The host document may be null here. The drawer is the caller's, so the screen's graph and a
// page's graph get their colours by the same path.
void TavrinGraphViewBase::ApplyGraphColours(MGraph1::Graph2DDrawer& drawer)
{
    IUnknown* document = GetDocument() != nullptr ? GetDocument()->HostDocument() : nullptr;
    const TraceAppearance appearance(document, ApplicationColourScheme().Get());
    drawer.SetDisplayInfo(appearance.GetDisplayInfo());
}

// Fills the drawer with one plotter, one tracking annotation and one hint receiver per series,
// then the regression line and the abandoned-drawing note. It works on whatever m_series points
// to, which DrawGraph swaps for the page's own array. Without plot data the drawer keeps what it
// had.
void TavrinGraphViewBase::RebuildSeries(MGraph1::Graph2DDrawer& drawer)
{
    if (!HasPlotData()) return;
    ApplyGraphColours(drawer);
    // Series numbers start at the plot kind, and each further one is the next run of perSeries
    // loops of that same kind. Without paging a single series takes the analysed loops, or
    // 0x7FFFFFFF as no limit.
    LONG first = GetPlotKind();
    LONG end = first + 1;
    LONG perSeries = 0;
    if (!GetLoopPaging(nullptr, &end, &perSeries, nullptr))
        perSeries = UsesAnalysedLoops() ? GetAnalysedLoopCount() : 0x7FFFFFFF;
    const LONG kind = first;
    if (IsShowingLatestLoopsOnly() && perSeries > 0) {
        // One series more than the loops strictly need, because the last one may be only partly
        // filled. If LatestLoops were 10 and perSeries 4, k is 2 + 1 + 1 = 4: even with one loop
        // in the last series the window holds 13. The test for perSeries above 0 guards the
        // division.
        const LONG k = LatestLoops / perSeries + 1 + (LatestLoops % perSeries != 0 ? 1 : 0);
        first = std::max(end - k, first);
    }
    // The drawer must let go of its old plotters and annotations before the series they point to
    // are dropped from the array below.
    drawer.ClearPlotters();
    drawer.ClearAnnotations();
    // A fresh state: a new drawing starts with no tracked point.
    auto tracking = std::make_shared<SharedTrackingState>();
    // Only a rebuild of the screen's series replaces the view's tracking state; a page's state is
    // shared just among its own series and annotations.
    if (m_series == m_screenSeries.get()) m_tracking = tracking;
    // Series are reused and added as receivers again below, so each is removed first. This keeps a
    // reused series from being added twice and a dropped one from staying behind.
    for (int i = 0; i < m_series->GetSize(); ++i)
        if (ViewPlotData* series = (*m_series)[i]) drawer.RemoveMouseHintReceiver(series);
    for (LONG s = first; s < end; ++s) {
        // Counted from kind, not from first, which may have moved on to the latest loops. With
        // kind 2 and 50 loops per series, series 4 starts at loop 100.
        const LONG loopStart = (s - kind) * perSeries;
        ViewPlotData* series = s < m_series->GetSize() ? (*m_series)[s] : nullptr;
        if (series != nullptr) {
            series->Update(s, loopStart, perSeries, tracking);
        } else {
            // The array is padded with nulls so that a series' index in it equals its series
            // number, even when the first number is above 0.
            series = new ViewPlotData(*this, s, loopStart, perSeries, tracking);
            while (m_series->GetSize() <= s) m_series->Add(nullptr);
            m_series->SetAt(s, series);
        }
        auto* plotter = new MGraph1::XYCPlotter;
        plotter->SetData(static_cast<MGraph1::XYCPlotData*>(series), s, false);
        // The plotter and the annotation are made for this drawer and passed with true; the series
        // is passed with false because m_series keeps it for the next rebuild.
        drawer.AddPlotter(plotter, true);
        drawer.AddAnnotation(new SharedBasicAnnotation(*series, tracking), true);
        drawer.AddAnnotation(series, false);
        drawer.AddMouseHintReceiver(series);
    }
    // Series past the built window are left out of this drawing.
    for (LONG s = 0; s < m_series->GetSize(); ++s)
        if (s < first || s >= end) m_series->SetAt(s, nullptr);
    // An index of -1 means no regression line. The view itself is the plot data here, and the
    // plotter gets the line's ends from GetRegressionLine.
    if (const LONG line = GetRegressionLineIndex(); line != -1) {
        auto* plotter = new MGraph1::GlyphPlotter;
        plotter->SetData(static_cast<MGraph1::PlotDataBase*>(static_cast<MGraph1::FunctionGlyphPlotData*>(this)), line,
                         false);
        plotter->SetPenWidth(1.0f);
        drawer.AddPlotter(plotter, true);
    }
    drawer.AddAnnotation(new AbandonedDrawingAnnotation(GetLoopData(), *this), true);
}

// Returns false both without loop data and for a series with no points. The loop range comes from
// the series number, while the plot kind is the view's and so the same for all its series.
bool TavrinGraphViewBase::FillSeries(LONG series, MGraph1::XYCPlotData::Series& points)
{
    TavrinData* data = GetLoopData();
    if (data == nullptr) return false;
    LONG first = 0, count = 0;
    GetSeriesLoopRange(series, &first, &count);
    LONG style = 0, flag = 0;
    data->GetPlotSeries(GetPlotKind(), first, count, &points.Count, &points.X, &points.Y, &flag, &style);
    points.Colours = nullptr;
    points.SingleColour = 0;
    points.Flags = static_cast<ULONG>(style);
    points.FirstIndex = 0;
    return points.Count > 0;
}

bool TavrinGraphViewBase::GetSeries(LONG key, Series& series) { return FillSeries(key, series); }

// Puts a time limit on screen drawing; a page is drawn to its end however long it takes. The time
// runs from the begin-redraw message handled in Receive, and m_abandoned stays 1 until the
// end-redraw message clears it.
bool TavrinGraphViewBase::ContinueDrawing()
{
    if (!IsDrawingOnScreen()) return true;
    if (GetTickCount() - m_redrawStart <= DrawingTimeLimit) return true;
    m_abandoned = 1;
    return false;
}

bool TavrinGraphViewBase::Prepare(LONG) { return ContinueDrawing(); }

// Gives the regression as one segment across the visible range. The fit is in unscaled x, so the
// range is divided by the x scale first, which must not be zero. For a range of 0 to 200, scale 2,
// slope 3 and intercept 5, the ends are (0, 5) and (100, 305).
bool TavrinGraphViewBase::GetRegressionLine(double xMin, double xMax, LONG,
                                            std::vector<MGraph1::GlyphRecord>& marks)
{
    double intercept = 0.0, slope = 0.0, rSquared = 0.0;
    if (!GetRegression(&intercept, &slope, &rSquared)) return false;
    // The plotter hands over the visible x range of its own drawer.
    const double x0 = xMin / GetXScale();
    const double x1 = xMax / GetXScale();
    MGraph1::GlyphRecord line;
    line.Kind = MGraph1::GlyphRecord::Segment;
    line.X = x0;
    line.Y = slope * x0 + intercept;
    line.X2 = x1;
    line.Y2 = slope * x1 + intercept;
    line.Colour = RegressionColour;
    VSK::String text;
    if (ShowRegressionLabel() && GetRegressionText(text)) line.Label = text.CStr();
    marks.push_back(line);
    return true;
}

// The regression is a straight segment, given by GetRegressionLine, so there is no curve to add.
bool TavrinGraphViewBase::GetRegressionCurve(double, double, LONG, std::vector<MGraph1::FunctionCurve>&)
{
    return false;
}

void TavrinGraphViewBase::ShowHeaderText()
{
    if (m_headerStrip) m_headerStrip->SetText(m_headerText.c_str());
    // The qualified call goes straight to TWindow's Invalidate, past any that the graph window
    // has. The graph is not erased first, while the view around it is.
    m_graph->OWL::TWindow::Invalidate(false);
    Invalidate(true);
}

// Returns true for the three messages it handles and false for the rest. Begin and end of a redraw
// bracket the time limit that ContinueDrawing checks.
bool TavrinGraphViewBase::Receive(MessSys::Message& message)
{
    if (dynamic_cast<MGraph1::MouseTrackHintMsg*>(&message) != nullptr) {
        ShowHeaderText();
        return true;
    }
    if (dynamic_cast<MGraph1::MsgGraph2DDrawerNotifyBeginRedraw*>(&message) != nullptr) {
        m_redrawStart = GetTickCount();
        return true;
    }
    if (dynamic_cast<MGraph1::MsgGraph2DDrawerNotifyEndRedraw*>(&message) != nullptr) {
        m_abandoned = 0;
        return true;
    }
    return false;
}

// Draws the graph as the screen shows it into another DC, by way of a temporary window. The view's
// series, redraw flags and printing state are lent to the page meanwhile. Each path through must
// reach the three restoring lines at the end, since pageSeries dies with this call.
void TavrinGraphViewBase::DrawGraph(HDC dc, HDC previewTarget, const RECT& rect)
{
    const bool wasPrinting = m_printing;
    m_printing = true;
    // The page's series are its own: the screen keeps its plotters, annotations and
    // tracking state. The page's drawer, which refers to them, goes first.
    CIArray<ViewPlotData> pageSeries(8, true);
    CIArray<ViewPlotData>* screenSeries = m_series;
    m_series = &pageSeries;
    // What the page's redraw operations raise is the page's: the screen keeps its own bits.
    const VSK::Bitset screenFlags = m_redrawFlags;
    {
        MGraph1::Graph2DWindow page(nullptr, nullptr, GetModule());
        UpdateAxisTexts(page);
        OnDataChanged();
        RebuildSeries(page);
        MGraph1::Graph2DDrawer& screen = *m_graph;
        // The page window is new and knows nothing of the screen's scaling, limits, titles or
        // units, so they are copied one by one to show the same part of the graph.
        page.SetXAxisScaleFactor(screen.GetXAxisScaleFactor());
        page.SetYAxisScaleFactor(screen.GetYAxisScaleFactor());
        double min = 0.0, max = 0.0;
        screen.GetXAxisLimits(min, max);
        page.SetXAxisLimits(min, max);
        screen.GetYAxisLimits(min, max);
        page.SetYAxisLimits(min, max);
        screen.GetDomain(min, max);
        page.SetDomain(min, max);
        screen.GetRange(min, max);
        page.SetRange(min, max);
        page.SetXAxisTitle(screen.GetXAxisTitle());
        page.SetYAxisTitle(screen.GetYAxisTitle());
        page.SetXAxisUnits(screen.GetXAxisUnits());
        page.SetYAxisUnits(screen.GetYAxisUnits());
        page.SetXAxisSwitch(screen.GetXAxisSwitch());
        page.SetYAxisSwitch(screen.GetYAxisSwitch());
        // The axes lay their ticks out for the page, whose labels are of its own resolution, and
        // their strips hold them.
        page.SetAxesResolution(GetDeviceCaps(dc, LOGPIXELSY));
        // Sizes are given for 96 dots per inch. Multiplying before dividing keeps the whole-number
        // result close: 48 at 600 dpi becomes 300.
        page.SetAxesProperty5(AxisStripExtent * GetDeviceCaps(dc, LOGPIXELSX) / 96);
        RECT frame = page.GetFrame();
        // A rectangle with negative width or height leaves the page window's own frame in use.
        if (rect.right >= rect.left && rect.bottom >= rect.top) {
            // The screen graph's margins around it, at the page's resolution.
            const RECT& margins = m_graph->GetInsets();
            const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
            frame = {rect.left + margins.left * dpiX / 96, rect.top + margins.top * dpiY / 96,
                     rect.right - margins.right * dpiX / 96, rect.bottom - margins.bottom * dpiY / 96};
        }
        // Without a preview target the output DC serves for both.
        page.Render(dc, previewTarget != nullptr ? previewTarget : dc, frame);
    }
    m_series = screenSeries;
    m_redrawFlags = screenFlags;
    m_printing = wasPrinting;
}

// Returns null if the metafile cannot be created; otherwise the caller owns the handle and must
// delete it.
HENHMETAFILE TavrinGraphViewBase::RenderToMetafile()
{
    const HDC reference = GetDC(GetHandle());
    const RECT client = GetClientRect();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // CreateEnhMetaFile takes its frame in hundredths of a millimetre, so pixels are converted by
    // the screen's size and resolution. For 960 pixels on a screen 508 mm and 1920 pixels wide,
    // that is 960 * 508 * 100 / 1920 = 25400, or 254 mm.
    const RECT frame{0, 0, width * GetDeviceCaps(reference, HORZSIZE) * 100 / std::max(1, GetDeviceCaps(reference, HORZRES)),
                     height * GetDeviceCaps(reference, VERTSIZE) * 100 / std::max(1, GetDeviceCaps(reference, VERTRES))};
    const HDC metafile = CreateEnhMetaFileW(reference, nullptr, &frame, nullptr);
    // The reference DC is needed only for the creation, and releasing it before the null test
    // covers both outcomes.
    ReleaseDC(GetHandle(), reference);
    if (metafile == nullptr) return nullptr;
    DrawGraph(metafile, nullptr, client);
    return CloseEnhMetaFile(metafile);
}

}  // namespace Tavrin
