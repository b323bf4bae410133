/*
 * Hosts a 2D graph with an optional header strip and a help button, and keeps its series, axis
 * texts and limits in step with the document. Changes are recorded as bits in m_redrawFlags;
 * RunRedrawPass takes them from the lowest up, runs the step for each and then autoscales.
 * OnDocumentChanged and Paint both start that pass. Derived views supply titles, units, scale
 * factors, bounds and the regression through virtual methods, and the code here converts the
 * numbers to shown units. The constructors make the graph and button, SetupWindow prepares them
 * and EvSize places them.
 */
#include "views/graph_view_base.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>

#include "controls/bmp_txt_button.h"
#include "document/channel_lists.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/setting_reads.h"
#include "foundation/number_format.h"
#include "foundation/static_text.h"
#include "foundation/string_streams.h"
#include "foundation/window_dpi.h"
#include "graph/graph2d_window.h"
#include "host/tavrin_document.h"
#include "platform/win32/system_colors.h"
#include "views/module_text.h"
#include "views/trace_appearance.h"
#include "views/view_commands.h"
#include "views/view_plot_data.h"

namespace Tavrin {
namespace {

using VSK::ScaleToDpi;

constexpr int HeaderStripId = 10;
// These sizes are not yet scaled; EvSize converts them with the window's dpi before it places
// anything.
constexpr int HeaderHeight = 19;
constexpr int HeaderOffset = 7;
constexpr int HelpButtonWidth = 30;
constexpr int HelpButtonHeight = 23;
constexpr int HelpButtonInset = 2;
constexpr UINT SquaredId = 251;

}  // namespace

DEFINE_RESPONSE_TABLE1(TavrinGraphViewBase, TavrinViewBase)
EV_WM_SIZE,
EV_COMMAND(TavrinGraphViewBase::HelpButtonId, CmHelp),
EV_WM_CTLCOLORBTN,
EV_WM_CTLCOLORSTATIC,
END_RESPONSE_TABLE;

// Succeeds even when `out` is null; otherwise `out` must have room for three values.
bool TryGetPoint3(double a, double b, double c, double* out)
{
    if (out != nullptr) {
        out[0] = a;
        out[1] = b;
        out[2] = c;
    }
    return true;
}

// The slope comes first here, whereas GetRegression gives the intercept first.
bool TavrinGraphViewBase::StoreRegressionResult(double slope, double intercept, double r, double* out)
{
    return TryGetPoint3(slope, intercept, r, out);
}

TavrinGraphViewBase::TavrinGraphViewBase(OWL::TWindow* parent, IDocViewClass* viewObject,
                                         IDocView2* addressObject, IUnknown* viewContext,
                                         OWL::TModule* module, const VSK::String& viewTitle,
                                         ULONG flags)
    : MOXEventTableOwner(parent, viewObject, addressObject, viewContext, module, viewTitle, flags),
      m_screenSeries(std::make_unique<CIArray<ViewPlotData>>(8, true))
{
    // m_series only borrows the array; m_screenSeries owns it.
    m_series = m_screenSeries.get();
    // Made before the help button, which must lie above it.
    m_graph = std::make_unique<MGraph1::Graph2DWindow>(this, nullptr, module);
    m_helpButton = VSKControls::TBmpTxtButton::HelpButton(this, HelpButtonId);
}

// Differs from the constructor above only in passing modelKind to the base. The graph must be made
// before the help button here too.
TavrinGraphViewBase::TavrinGraphViewBase(OWL::TWindow* parent, IDocViewClass* viewObject,
                                         IDocView2* addressObject, IUnknown* viewContext,
                                         OWL::TModule* module, const VSK::String& viewTitle,
                                         ULONG flags, std::int32_t modelKind)
    : MOXEventTableOwner(parent, viewObject, addressObject, viewContext, module, viewTitle, flags,
                         modelKind),
      m_screenSeries(std::make_unique<CIArray<ViewPlotData>>(8, true))
{
    m_series = m_screenSeries.get();
    m_graph = std::make_unique<MGraph1::Graph2DWindow>(this, nullptr, module);
    m_helpButton = VSKControls::TBmpTxtButton::HelpButton(this, HelpButtonId);
}

TavrinGraphViewBase::~TavrinGraphViewBase()
{
    m_headerStrip.reset();
    // The drawer's plotters and annotations refer to the series: the graph goes first.
    m_graph.reset();
    m_helpButton.reset();
    m_screenSeries.reset();
}

VSK::String TavrinGraphViewBase::GetCopyCommandText() { return ModuleTextWith(CopyTextId, GetViewName()); }

VSK::String TavrinGraphViewBase::GetPrintCommandText() { return ModuleTextWith(PrintTextId, GetViewName()); }

void TavrinGraphViewBase::OnDocumentChanged(ULONG)
{
    // Every step is marked whatever the argument says, so any document change leads to a full
    // redraw pass.
    for (ULONG bit = 0; bit < RedrawBitCount; ++bit) SetRedrawFlag(bit);
    // The qualified name picks the window's own Invalidate; the graph also has one without
    // arguments, which SetupWindow uses.
    m_graph->OWL::TWindow::Invalidate(false);
    RunRedrawPass();
    Invalidate(true);
}

// The flags are held in 32-bit words: bit 35 would be bit 3 of word 1, a mask of 8.
void TavrinGraphViewBase::SetRedrawFlag(ULONG bit) { *m_redrawFlags.MutableWord(bit / 32) |= 1u << (bit % 32); }

void TavrinGraphViewBase::RunRedrawPass()
{
    // Paint calls this each time, so with nothing pending it must end here, before it autoscales
    // and invalidates the graph again.
    if (m_redrawFlags.LowestSetBit() < 0) return;
    BeforeRedraw(m_redrawFlags);
    // Steps may set further bits, so the loop looks for the lowest bit afresh each round. The
    // limit ends a pass whose steps keep setting bits; those left over stay pending for the next
    // pass.
    for (int round = 0; round < MostRedrawRounds; ++round) {
        const std::int64_t bit = m_redrawFlags.LowestSetBit();
        if (bit < 0) break;
        *m_redrawFlags.MutableWord(static_cast<ULONG>(bit / 32)) &= ~(1u << (bit % 32));
        // The bit is already cleared at this point, so a step that sets it again gets another
        // round.
        switch (bit) {
        case DataChangedBit: OnDataChanged(); break;
        case RebuildSeriesBit: RebuildSeries(*m_graph); break;
        case AxisTextsBit: UpdateAxisTexts(*m_graph); break;
        default: OnRedrawFlag(static_cast<ULONG>(bit)); break;
        }
    }
    // Comes after the steps because it reads the scale factors that UpdateAxisTexts hands to the
    // drawer.
    Autoscale(*m_graph);
    m_graph->OWL::TWindow::Invalidate(false);
}

// The bit set here is picked up later in the same pass, so the series are rebuilt before the
// autoscale.
void TavrinGraphViewBase::OnDataChanged() { SetRedrawFlag(RebuildSeriesBit); }

bool TavrinGraphViewBase::IsDrawingOnScreen() { return !m_printing; }

void TavrinGraphViewBase::GetVisibleXRange(double& min, double& max) { m_graph->GetDomain(min, max); }

void TavrinGraphViewBase::GetVisibleYRange(double& min, double& max) { m_graph->GetRange(min, max); }

OWL::TFont* TavrinGraphViewBase::CreateViewFont()
{
    // The height is 13 at 96 dpi and is rounded down elsewhere: at 120 dpi, 13 * 120 / 96 gives
    // 16. The caller owns the font.
    const int dpiY = VSK::GetWindowDpi(GetHandle()).second;
    return new OWL::TFont(L"Tahoma", 13 * dpiY / 96, 0, 0, 0, FW_NORMAL);
}

// One font serves all callers, and its size follows the dpi of the view that asks first. Callers
// must not delete it.
OWL::TFont* TavrinGraphViewBase::ViewFont()
{
    // Freed when the module unloads, so a host that loads it again leaks nothing.
    static const std::unique_ptr<OWL::TFont> font(CreateViewFont());
    return font.get();
}

LONG TavrinGraphViewBase::GetAnalysedLoopCount() const
{
    TavrinData* data = GetLoopData();
    return data != nullptr ? data->CountedLoops() : 0;
}

TavrinData* TavrinGraphViewBase::GetLoopData() const
{
    return GetDocument() != nullptr ? &GetDocument()->LoopData() : nullptr;
}

VSK::String TavrinGraphViewBase::UnitTextOf(LONG channel)
{
    TavrinData* data = GetLoopData();
    // This also covers a missing document, so GetDocument() can be dereferenced below, and it
    // ensures that loop 0 exists before its position is read.
    if (data == nullptr || data->CountedLoops() == 0) return {};
    // The first analysed block; "any block" is the first record.
    LONG record = data->MainChannels().GetLoopPosition(0).second;
    if (record == 0x7FFFFFFF) record = 0;
    // Named from its prefix and unit, as the table and the dialogs name it ("µL" for a
    // recording's "uL").
    return VSK::String(GetRecordChannelUnits(*GetDocument(), record, channel, 1).GetText().c_str());
}

VSK::String TavrinGraphViewBase::PressureVolumeUnitText()
{
    // Without loops the units would be empty and a lone "*" would remain. Units of "mmHg" and "µL"
    // give "mmHg*µL".
    if (GetAnalysedLoopCount() == 0 || GetDocument() == nullptr) return {};
    const std::wstring pressure = UnitTextOf(GetDocument()->GetPressureChannel()).CStr();
    const std::wstring volume = UnitTextOf(GetDocument()->GetVolumeChannel()).CStr();
    return VSK::String(pressure + L"*" + volume);
}

VSK::String TavrinGraphViewBase::GetXUnitText() { return UnitTextOf(GetXUnitSource()); }

VSK::String TavrinGraphViewBase::GetYUnitText() { return UnitTextOf(GetYUnitSource()); }

double TavrinGraphViewBase::GetXScale() { return 1.0; }

double TavrinGraphViewBase::GetYScale() { return 1.0; }

int TavrinGraphViewBase::GetHeaderWidth() { return GetClientRect().right; }

// Splits the analysed loops over series of LoopsPerSeries each, numbered from GetPlotKind(). If a
// series held 10 loops, 25 loops starting at series 3 would give an end of 3 + 2 + 1 = 6, one past
// the last series, and a remainder of 5. A remainder of 0 means that the last series is full. Each
// output may be null.
bool TavrinGraphViewBase::GetLoopPaging(LONG* first, LONG* end, LONG* perSeries, LONG* remainder)
{
    if (!UsesAnalysedLoops()) return false;
    const LONG loops = GetAnalysedLoopCount();
    const LONG start = GetPlotKind();
    if (first != nullptr) *first = start;
    if (end != nullptr) *end = start + loops / LoopsPerSeries + (loops % LoopsPerSeries != 0 ? 1 : 0);
    if (perSeries != nullptr) *perSeries = LoopsPerSeries;
    if (remainder != nullptr) *remainder = loops % LoopsPerSeries;
    return true;
}

void TavrinGraphViewBase::GetSeriesLoopRange(LONG series, LONG* first, LONG* count)
{
    LONG start = 0, perSeries = 0;
    // Series below the first loop series, and plots that do not use analysed loops, get an empty
    // range.
    if (series < GetPlotKind() || !GetLoopPaging(&start, nullptr, &perSeries, nullptr)) {
        if (first != nullptr) *first = 0;
        if (count != nullptr) *count = 0;
        return;
    }
    if (first != nullptr) *first = (series - start) * perSeries;
    // This is the full series size even for the last series, which may hold fewer loops; the
    // remainder from GetLoopPaging tells how many. A series number past the end is not rejected.
    if (count != nullptr) *count = perSeries;
}

bool TavrinGraphViewBase::IsShowingLatestLoopsOnly()
{
    TavrinData* data = GetLoopData();
    return data != nullptr && data->IsOnlineAnalysisActive();
}

bool TavrinGraphViewBase::GetRegressionText(VSK::String& text)
{
    double intercept = 0.0, slope = 0.0, rSquared = 0.0;
    // `text` is left untouched when there is no regression.
    if (!GetRegression(&intercept, &slope, &rSquared)) return false;
    const double ys = GetYScale();
    const double xs = GetXScale();
    // Shown y is y * ys and shown x is x * xs, so the slope takes ys / xs while the intercept
    // takes ys alone. With a slope of 2, xs of 1000 and ys of 1, the shown slope is 0.002.
    const double shownSlope = slope / xs * ys;
    const double shownIntercept = intercept * ys;
    VSK::OStringStream out;
    // The sign is written as the operator and the intercept as its absolute value, so -3 reads "-
    // 3" and not "+ -3".
    out << GetYAxisShortName().CStr() << L" = " << FormatDouble(shownSlope).CStr() << L" * "
        << GetXAxisShortName().CStr() << L" " << (shownIntercept >= 0.0 ? L"+ " : L"- ")
        << FormatDouble(std::fabs(shownIntercept)).CStr() << L", r" << ModuleText(SquaredId).CStr() << L" = "
        << FormatDouble(rSquared).CStr();
    text = out.Str();
    return true;
}

bool TavrinGraphViewBase::CanCopyRegression()
{
    double intercept = 0.0, slope = 0.0, rSquared = 0.0;
    // While online analysis is active the regression cannot be copied, even if one exists.
    return GetRegression(&intercept, &slope, &rSquared) && !IsShowingLatestLoopsOnly();
}

void TavrinGraphViewBase::GetWindowClass(WNDCLASSW& windowClass)
{
    TavrinViewBase::GetWindowClass(windowClass);
    // With these styles a change of width or height repaints the whole window, not just the newly
    // exposed part.
    windowClass.style |= CS_VREDRAW | CS_HREDRAW;
    windowClass.hbrBackground = UseWhiteBackground() ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))
                                                     : GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TavrinGraphViewBase::EvCtlColorBtn(HDC dc, HWND)
{
    // The control's text is drawn without its own background, so the returned brush shows through.
    // Both brushes belong to the system and must not be deleted.
    SetBkMode(dc, TRANSPARENT);
    return UseWhiteBackground() ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)) : GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TavrinGraphViewBase::EvCtlColorStatic(HDC dc, HWND control) { return EvCtlColorBtn(dc, control); }

void TavrinGraphViewBase::SetupWindow()
{
    OWL::TFont* const font = ViewFont();
    if (HasHeader()) {
        const OWL::TColor background = UseWhiteBackground() ? OWL::TColor::SysWindow : OWL::TColor::Sys3dFace;
        m_headerStrip = std::make_unique<StaticText>(this, HeaderStripId, m_headerText.c_str(), 0, 0, 0,
                                                     HeaderHeight, font, OWL::TColor::Black, background);
    }
    TavrinViewBase::SetupWindow();
    if (m_headerStrip) {
        m_headerStrip->Create();
        m_headerStrip->SetText(m_headerText.c_str());
    }
    FitAxisStrips();
    // Tick labels and titles are shown; pages and copies take the switches from here.
    m_graph->SetXAxisSwitch(true);
    m_graph->SetYAxisSwitch(true);
    m_graph->SetXAxisScaleFactor(GetXScale());
    m_graph->SetYAxisScaleFactor(GetYScale());
    // The limits start where the view starts, so that the axes follow the first data bounds.
    m_graph->SetXAxisLimits(0.0, 1.0);
    m_graph->SetYAxisLimits(0.0, 1.0);
    m_graph->SetDomain(0.0, 1.0);
    m_graph->SetRange(0.0, 1.0);
    m_graph->Invalidate();
    m_graph->AddRedrawReceiver(this);
    m_graph->AddMouseHintReceiver(this);
    m_helpButton->SetBitmap(HelpGlyph);
    m_helpButton->SetTooltipText(GetHelpCaption());
    // Comes last, because it runs the first redraw pass on the graph prepared above.
    OnDocumentChanged(24);
}

void TavrinGraphViewBase::Paint(OWL::TDC& dc, bool erase, RECT& rect)
{
    // Pending changes are applied before anything is painted, so the window does not show outdated
    // series.
    RunRedrawPass();
    if (m_headerStrip) m_headerStrip->Invalidate(true);
    TavrinViewBase::Paint(dc, erase, rect);
}

void TavrinGraphViewBase::EvSize(UINT sizeType, const SIZE& size)
{
    TavrinViewBase::EvSize(sizeType, size);
    // A minimised window reports a size of 0 by 0; the controls then keep their places.
    if (size.cx == 0 && size.cy == 0) return;
    const auto [dpiX, dpiY] = VSK::GetWindowDpi(GetHandle());
    const RECT client = GetClientRect();
    RECT graph = client;
    const GraphInsets insets = GetGraphInsets();
    graph.left += insets.left;
    graph.right -= insets.right;
    graph.top += insets.top;
    graph.bottom -= insets.bottom;
    if (m_headerStrip) {
        const int width = ScaleToDpi(std::min<int>(GetHeaderWidth(), client.right - client.left), dpiX);
        const int height = ScaleToDpi(std::min(m_headerStrip->Attr.H, HeaderHeight), dpiY);
        m_headerStrip->MoveWindow(client.left + ScaleToDpi(HeaderOffset, dpiX),
                                  client.top + ScaleToDpi(HeaderOffset, dpiY), width, height, true);
        // The graph starts below the header or at the top inset, whichever is lower. At 96 dpi a
        // header of 19 at offset 7 ends at 26, so an inset of 10 gives 26 and an inset of 40 gives
        // 40.
        graph.top = client.top + std::max<LONG>(height + ScaleToDpi(HeaderOffset, dpiY), insets.top);
    }
    m_graph->MoveWindow(graph.left, graph.top, graph.right - graph.left, graph.bottom - graph.top, true);
    const int buttonWidth = ScaleToDpi(HelpButtonWidth, dpiX);
    const int buttonHeight = ScaleToDpi(HelpButtonHeight, dpiY);
    // The button sits in the lower left corner of either the graph or the whole client area, as
    // the view chooses.
    const RECT& anchor = HelpButtonInGraph() ? graph : client;
    m_helpButton->MoveWindow(anchor.left + ScaleToDpi(HelpButtonInset, dpiX),
                             anchor.bottom - ScaleToDpi(HelpButtonInset, dpiY) - buttonHeight, buttonWidth,
                             buttonHeight, true);
    Invalidate(true);
}

void TavrinGraphViewBase::UpdateAxisTexts(MGraph1::Graph2DDrawer& drawer)
{
    // A loop plot without loops keeps the titles, units and factors it already has.
    if (UsesAnalysedLoops() && GetAnalysedLoopCount() < 1) return;
    drawer.SetYAxisTitle(GetYAxisTitle().CStr());
    drawer.SetXAxisTitle(GetXAxisTitle().CStr());
    drawer.SetXAxisScaleFactor(GetXScale());
    drawer.SetXAxisUnits(GetXUnitText().CStr());
    drawer.SetYAxisScaleFactor(GetYScale());
    drawer.SetYAxisUnits(GetYUnitText().CStr());
}

namespace {

// New limits of one axis for the data bounds [min, max] in shown units; none when the bounds
// give none (no loop gave a value: they stay at their start values, or are not numbers).
std::optional<std::pair<double, double>> AxisLimits(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max) || min > max || std::fabs(min) >= FLT_MAX ||
        std::fabs(max) >= FLT_MAX)
        return std::nullopt;
    double span = max - min;
    // A single value gets a tenth of its size as span: bounds of 50 and 50 give a span of 5 and
    // limits of 45 and 55.
    if (span <= 0.0) span = std::fabs(max) * 0.1;
    // Bounds of 0 and 0 take a span of one shown unit.
    if (span <= 0.0) span = 1.0;
    // The full span is added on both sides, so the axis is twice as wide as the data: bounds of 10
    // and 30 have centre 20 and span 20, which gives limits of 0 and 40.
    const double centre = (min + max) * 0.5;
    return std::pair(centre - span, centre + span);
}

// The coarser of the two comparisons, used to see whether the visible range coincides with the
// limits: 100 and 100.00001 count as equal here, while EndChanged finds them different.
bool NearlyEqualEnd(double a, double b)
{
    const double larger = std::max(std::fabs(a), std::fabs(b));
    if (larger < 1e-12) return true;
    return std::fabs(a - b) <= 1e-6 * larger;
}

bool EndChanged(double a, double b)
{
    // Two zeros need this test, since the comparison below would be 0 >= 0 and report a change.
    if (std::fabs(a) < 1e-32 && std::fabs(b) < 1e-32) return false;
    return std::fabs(a - b) >= 1e-13 * std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

void TavrinGraphViewBase::Autoscale(MGraph1::Graph2DDrawer& drawer)
{
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    // Without data or bounds the axes stay where they are.
    if (!HasPlotData() || !GetDataBounds(&xMin, &xMax, &yMin, &yMax)) return;
    // Bounds are cut to float precision, about seven digits, before the limits are derived from
    // them.
    const auto single = [](double value) { return static_cast<double>(static_cast<float>(value)); };
    // Holds one axis's bounds with the drawer methods that belong to it, so that one loop treats x
    // and y alike.
    struct Axis {
        double min, max, factor;
        void (MGraph1::Graph2DDrawer::*getLimits)(double&, double&) const;
        void (MGraph1::Graph2DDrawer::*getVisible)(double&, double&) const;
        void (MGraph1::Graph2DDrawer::*setLimits)(double, double);
        void (MGraph1::Graph2DDrawer::*setVisible)(double, double);
    };
    const Axis axes[] = {
        {single(xMin), single(xMax), drawer.GetXAxisScaleFactor(), &MGraph1::Graph2DDrawer::GetXAxisLimits,
         &MGraph1::Graph2DDrawer::GetDomain, &MGraph1::Graph2DDrawer::SetXAxisLimits, &MGraph1::Graph2DDrawer::SetDomain},
        {single(yMin), single(yMax), drawer.GetYAxisScaleFactor(), &MGraph1::Graph2DDrawer::GetYAxisLimits,
         &MGraph1::Graph2DDrawer::GetRange, &MGraph1::Graph2DDrawer::SetYAxisLimits, &MGraph1::Graph2DDrawer::SetRange},
    };
    bool changed = false;
    for (const Axis& axis : axes) {
        // The bounds are in data units and the limits in shown units, hence the factor.
        const auto limits = AxisLimits(axis.min * axis.factor, axis.max * axis.factor);
        if (!limits) continue;
        double limitMin = 0.0, limitMax = 0.0, shownMin = 0.0, shownMax = 0.0;
        (drawer.*axis.getLimits)(limitMin, limitMax);
        (drawer.*axis.getVisible)(shownMin, shownMax);
        // Must be found out before the limits change. A view that shows the full limits moves
        // along with them, as from the initial 0 to 1; one zoomed to 10 to 20 within limits of 0
        // to 40 keeps its range, and only the limits move.
        const bool following = NearlyEqualEnd(shownMin, limitMin) && NearlyEqualEnd(shownMax, limitMax);
        // If neither end has changed, the axis is left alone and does not cause the strips to be
        // fitted again.
        if (!EndChanged(limits->first, limitMin) && !EndChanged(limits->second, limitMax)) continue;
        (drawer.*axis.setLimits)(limits->first, limits->second);
        if (following) (drawer.*axis.setVisible)(limits->first, limits->second);
        changed = true;
    }
    // Labels of five digits need a wider strip than those of the start's [0, 1].
    if (changed) FitAxisStrips();
}

// Works on the on-screen graph, whichever drawer Autoscale was given, and scales the strip by the
// vertical dpi.
void TavrinGraphViewBase::FitAxisStrips()
{
    m_graph->SetAxesProperty5(ScaleToDpi(AxisStripExtent, VSK::GetWindowDpi(GetHandle()).second));
}

}  // namespace Tavrin
