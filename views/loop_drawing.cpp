// What the Loop View puts into its graph: one plotter per loop (the selected loop drawn last and
// thicker), the end-systolic and end-diastolic points, the ESPVR and EDPVR lines or curves, the
// point annotations and the corner text; the series by key from the loop data.

#include <new>

#include "document/loopdata/tavrin_data.h"
#include "document/models/setting_reads.h"
#include "foundation/window_dpi.h"
#include "graph/function_plotter.h"
#include "graph/graph2d_window.h"
#include "graph/graph_menu.h"
#include "graph/graph_messages.h"
#include "graph/xyc_plotter.h"
#include "host/tavrin_document.h"
#include "platform/win32/message_box.h"
#include "views/loop_drawing.h"
#include "views/loop_view.h"
#include "views/loop_view_settings.h"
#include "views/module_text.h"
#include "views/view_plot_data.h"

namespace Tavrin {
namespace {

using namespace LoopViewSettings;

// This value in the first field of the display range means that no limit is set. IsLimitInForce
// compares against it, so any other value counts as a limit.
constexpr LONG NoLimit = 0x7FFFFFFF;
// Series flags set by FillLoopViewSeries: this one for the point series, the next for the loops.
constexpr ULONG PointStyle = 1;
constexpr ULONG LoopStyle = 4098;
// The arm of the crosses that track the end-systolic and end-diastolic points, at 96 dpi.
constexpr int TrackerHalfSize = 5;

}  // namespace

LoopPointSeries::LoopPointSeries(TavrinAnalysisGraphView& view, LONG key)
    : ViewPlotData(view, key, 0, 0, nullptr), m_view(view)
{
}

// The key passed in is ignored: the series answers for the key it was built with, and the view
// fetches the points. FillLoopViewSeries therefore serves the loops and both point sets.
bool LoopPointSeries::GetSeries(LONG, Series& series) { return m_view.FillLoopViewSeries(SeriesIndex(), series); }

TextClickAnnotation::TextClickAnnotation(TavrinDocument* document, TavrinGraphViewBase& view)
    : m_document(document), m_view(view)
{
}

bool TextClickAnnotation::IsLimitInForce() const
{
    return m_document != nullptr && m_document->LoopData().DisplayRange().first != NoLimit;
}

// An abandoned drawing takes precedence over the limit: with both true, text 222 is drawn and the
// flag is cleared, so the next Draw goes back to text 220 unless another drawing was abandoned.
// With neither true nothing is drawn.
void TextClickAnnotation::Draw(HDC dc, HDC, const RECT& plot, const RECT&)
{
    const bool abandoned = m_view.IsDrawingAbandoned();
    if (!abandoned && !IsLimitInForce()) return;
    m_view.ClearDrawingAbandoned();
    DrawPlotCornerText(dc, plot, ModuleText(abandoned ? 222 : 220));
}

bool TextClickAnnotation::OnClick(const RECT&, UINT, POINT, POINT)
{
    if (!IsLimitInForce()) return false;
    // All loops are analysed and drawn on the next update.
    m_document->ClearLoopRange();
    return true;
}

// Adds one set of points as a plotter of its own. The series must outlive the plotter, which is
// given a bare pointer to it; the view's members hold both series.
void TavrinAnalysisGraphView::AddPointSeriesPlotter(MGraph1::Graph2DDrawer& drawer, ViewPlotData& series, LONG key)
{
    try {
        // Held by a unique_ptr until release() passes it to the drawer, so an exception in the
        // setters does not leak it. When memory runs out, the plotters added earlier are dropped
        // too.
        auto plotter = std::make_unique<MGraph1::XYCPlotter>();
        plotter->SetPenWidth(2.0f);
        plotter->SetColour(255);
        plotter->SetData(static_cast<MGraph1::XYCPlotData*>(&series), key, false);
        drawer.AddPlotter(plotter.release(), true);
    } catch (const std::bad_alloc&) {
        drawer.ClearPlotters();
        MessageBoxW(GetHandle(), L"Tavrin ran out of memory :(", ModuleText(106).CStr(), MB_ICONEXCLAMATION | MB_OK);
    }
}

// Rebuilds the whole content of the graph from the current settings: loops first, then points,
// then relations, then annotations. It starts by clearing, so it can be run again at any time;
// later plotters lie over earlier ones.
void TavrinAnalysisGraphView::RebuildSeries(MGraph1::Graph2DDrawer& drawer)
{
    drawer.ClearPlotters();
    TavrinData* data = GetLoopData();
    const bool latestOnly = IsShowingLatestLoopsOnly();
    // Loop indices stop at the loop count: the events past it close their records.
    LONG n = data != nullptr ? data->CountedLoops() : 0;
    // When only the latest loops are shown, the number of keys is capped at LatestLoops; a smaller
    // count is kept as it is.
    if (n > LatestLoops && latestOnly) n = LatestLoops;
    if (n > 0) {
        // Here 0 is the offset of the selected loop's key, not a loop number. With no loop
        // selected it is -1, which k never reaches, so no plotter gets the thicker pen.
        const LONG selected = EnumSetting(GetWorkflowSetup().get(), SelectedLoopId, -1) >= 0 ? 0 : -1;
        // Key 18 + k; the selected loop's (18) is added last, so it lies on top.
        for (LONG k = n; k >= 0; --k) {
            auto* plotter = new MGraph1::XYCPlotter;
            if (k == selected) plotter->SetPenWidth(2.0f);
            plotter->SetData(static_cast<MGraph1::XYCPlotData*>(this), SelectedLoopKey + k, false);
            drawer.AddPlotter(plotter, true);
        }
    }
    const bool allowed = AreRegressionControlsAllowed();
    // Remembered so that OnSettingsChanged can tell whether the answer has changed since the graph
    // was last built.
    m_regressionControlsShown = allowed;
    const bool es = allowed && LoopViewFlag(ShowESPVRSetting);
    const bool ed = allowed && LoopViewFlag(ShowEDPVRSetting);
    // The two point series are members that outlast the rebuild. They are taken off here and put
    // back at the end, so that repeated rebuilds do not register them again and again.
    drawer.RemoveMouseHintReceiver(m_esPoints.get());
    drawer.RemoveMouseHintReceiver(m_edPoints.get());
    drawer.ClearAnnotations();
    if (ed) AddPointSeriesPlotter(drawer, *m_edPoints, EDPointsKey);
    if (es) AddPointSeriesPlotter(drawer, *m_esPoints, ESPointsKey);
    // The cast goes through FunctionGlyphPlotData so that the relation plotters get that side of
    // the view, which answers with lines and curves, and not the XYCPlotData side that the loops
    // use.
    auto* relations = static_cast<MGraph1::PlotDataBase*>(static_cast<MGraph1::FunctionGlyphPlotData*>(this));
    if (es && !latestOnly) {
        MGraph1::GlyphPlotter* plotter = nullptr;
        // Quadratic needs a plotter that draws a function; the other three methods are drawn as
        // straight glyphs. A setting that cannot be read gives -1, which lands in the default, and
        // no ESPVR is drawn.
        switch (LoopViewSetting(ESPVRMethodSetting)) {
        case LoopRegressions::Quadratic:
            plotter = new MGraph1::FunctionGlyphPlotter<MGraph1::PolynomialFunctionPolicy>;
            break;
        case LoopRegressions::Linear:
        case LoopRegressions::Perpendicular:
        case LoopRegressions::Tangent: plotter = new MGraph1::GlyphPlotter; break;
        default: break;
        }
        if (plotter != nullptr) {
            plotter->SetData(relations, LoopRegressions::ESPVRKey, false);
            plotter->SetPenWidth(1.0f);
            drawer.AddPlotter(plotter, true);
        }
    }
    if (ed && !latestOnly) {
        MGraph1::GlyphPlotter* plotter = nullptr;
        // Unlike the ESPVR, every value other than Exponential, -1 included, gives the
        // straight-line plotter, so the pointer is never null below.
        if (LoopViewSetting(EDPVRMethodSetting) == LoopRegressions::Exponential)
            plotter = new MGraph1::FunctionGlyphPlotter<MGraph1::ExponentialFunctionPolicy>;
        else
            plotter = new MGraph1::GlyphPlotter;
        plotter->SetData(relations, LoopRegressions::EDPVRKey, false);
        plotter->SetPenWidth(1.0f);
        // One text line below the ESPVR's label.
        plotter->SetLabelIndent(0);
        // The drop is 1.2 times the axis font size, truncated: a size of 12 gives 14.
        plotter->SetLabelDrop(static_cast<LONG>(static_cast<double>(drawer.GetAxisFontSize()) * 1.2));
        drawer.AddPlotter(plotter, true);
    }
    for (ViewPlotData* series : {m_edPoints.get(), m_esPoints.get()}) {
        auto* marker = new MGraph1::BasicAnnotation;
        marker->SetTarget(static_cast<MGraph1::XYCPlotData*>(series), series->SeriesIndex(), false);
        marker->SetRasterMode(MGraph1::BasicAnnotation::Invert);
        // Scaled to the window's dpi and truncated: at 144 dpi, 5 * 144 / 96 gives 7.
        marker->SetHalfSize(static_cast<int>(TrackerHalfSize * VSK::GetWindowDpi(GetHandle()).first / 96));
        drawer.AddAnnotation(marker, true);
        // Added with false, since the view's unique_ptr owns the series; the marker above is new
        // and is handed over with true.
        drawer.AddAnnotation(static_cast<MGraph1::ClickAnnotation*>(series), false);
    }
    drawer.AddMouseHintReceiver(m_esPoints.get());
    drawer.AddMouseHintReceiver(m_edPoints.get());
    drawer.AddAnnotation(new TextClickAnnotation(GetDocument(), *this), true);
    ApplyGraphColours(drawer);
}

bool TavrinAnalysisGraphView::GetSeries(LONG key, Series& series) { return FillLoopViewSeries(key, series); }

bool TavrinAnalysisGraphView::FillLoopViewSeries(LONG key, Series& series)
{
    // Reset first, so a caller that ignores a false result finds an empty series and not the
    // points of an earlier key.
    series = Series{};
    TavrinData* data = GetLoopData();
    if (data == nullptr) return false;
    CurveColour colour = 0;
    data->GetLoopViewSeries(key, &series.Count, &series.X, &series.Y, &colour);
    // Keys from SelectedLoopKey (18) up are loops and take the colour the loop data return; the
    // points, with lower keys, have the fixed colour 255. Key 20 thus gets the data's colour and
    // LoopStyle, key 17 gets 255 and PointStyle.
    series.SingleColour = key >= SelectedLoopKey ? colour : 255;
    series.Flags = key >= SelectedLoopKey ? LoopStyle : PointStyle;
    return series.Count > 0;
}

bool TavrinAnalysisGraphView::GetRegressionLine(double xMin, double xMax, LONG key,
                                                std::vector<MGraph1::GlyphRecord>& marks)
{
    return m_regressions.GetRegressionLine(xMin, xMax, key, IsShowingLatestLoopsOnly(), marks);
}

bool TavrinAnalysisGraphView::GetRegressionCurve(double, double, LONG key,
                                                 std::vector<MGraph1::FunctionCurve>& curves)
{
    return m_regressions.GetRegressionCurve(key, curves);
}

bool TavrinAnalysisGraphView::Receive(MessSys::Message& message)
{
    if (auto* shown = dynamic_cast<MGraph1::PreDisplayMenuMessage*>(&message)) {
        // The tick is read from the settings each time the menu is about to show, so it needs no
        // updating when the strip or a macro changes them.
        if (shown->State != nullptr && (shown->CommandId == ESPVRMenuItem || shown->CommandId == EDPVRMenuItem))
            shown->State->Checked = LoopViewFlag(shown->CommandId == ESPVRMenuItem ? ShowESPVRSetting : ShowEDPVRSetting);
        return false;
    }
    if (auto* chosen = dynamic_cast<MGraph1::OnMenuItemMessage*>(&message)) {
        if (chosen->CommandId == ESPVRMenuItem || chosen->CommandId == EDPVRMenuItem) {
            if (chosen->CommandId == ESPVRMenuItem)
                OnShowESPVRClicked();
            else
                OnShowEDPVRClicked();
            // A menu choice runs the same handler as the strip's check box, then asks for the
            // series to be rebuilt and runs the redraw pass at once.
            SetRedrawFlag(RebuildSeriesBit);
            RunRedrawPass();
        }
        return false;
    }
    return TavrinGraphViewBase::Receive(message);
}

}  // namespace Tavrin
