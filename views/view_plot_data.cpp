/*
 * Ties one plotted series to the mouse and to clicks. Series asked through HitTest compete over
 * one SharedTrackingState, and each that takes the lead writes its read-out to the hint and to the
 * owner's header. SharedBasicAnnotation then marks the point of the series that holds the state
 * and resets it, so a mark needs a fresh hit test before the next paint. A click runs from the
 * nearest point through LoopOfPoint to the owner and, for analysed loops, on to the document.
 */
#include "views/view_plot_data.h"

#include <algorithm>

#include "analysis/tavrin_event.h"
#include "document/loopdata/tavrin_data.h"
#include "foundation/format_stream.h"
#include "foundation/locale_info.h"
#include "foundation/number_format.h"
#include "foundation/shell_dlg_font.h"
#include "graph/graph2d_window.h"
#include "graph/graph_messages.h"
#include "host/com_helpers.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/msg_data.h"
#include "host/tavrin_document.h"
#include "platform/owl/dc.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "views/graph_view_base.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

constexpr unsigned SelectATavrin = 268;
constexpr UINT TimedOutTextId = 222;
constexpr int TimedOutPoints = 10;  // the corner text's size

}  // namespace

// The mouse position is kept on purpose: after a paint has reset the state, a hit test at the same
// position searches again without emptying the header.
void SharedTrackingState::Reset()
{
    found = false;
    nearestDistance = DBL_MAX;
    trackedSeries = -1;
}

ViewPlotData::ViewPlotData(TavrinGraphViewBase& owner, LONG seriesIndex, LONG loopStart,
                           LONG loopCount, std::shared_ptr<SharedTrackingState> tracking)
    : m_owner(owner),
      m_seriesIndex(seriesIndex),
      m_loopStart(loopStart),
      m_loopCount(loopCount),
      m_tracking(std::move(tracking))
{
}

void ViewPlotData::Update(LONG seriesIndex, LONG loopStart, LONG loopCount,
                          std::shared_ptr<SharedTrackingState> tracking)
{
    m_seriesIndex = seriesIndex;
    m_loopStart = loopStart;
    m_loopCount = loopCount;
    m_tracking = std::move(tracking);
    SetModified(true);
}

// The candidate is found in plot pixels, but series are compared in axis values. Returning true
// means this series now holds the shared state.
bool ViewPlotData::HitTest(LONG key, MGraph1::GraphHint* hint)
{
    if (hint == nullptr) return false;
    // A foreign key changes neither the shared state nor the hint's Valid flag.
    if (key != m_seriesIndex) {
        hint->Text.clear();
        return false;
    }
    if (m_tracking && (hint->MouseX != m_tracking->mouseX || hint->MouseY != m_tracking->mouseY)) {
        // The first series asked at a new mouse position: the search starts afresh.
        m_tracking->Reset();
        // Storing the position lets the next series asked see equal coordinates, so it competes
        // with this result instead of resetting it.
        m_tracking->mouseX = hint->MouseX;
        m_tracking->mouseY = hint->MouseY;
        m_owner.SetHeaderText({});
    }
    // Stays false on a miss and on a loss to a nearer series, though a loser has already filled in
    // the found point.
    hint->Valid = false;
    MGraph1::PointCell cell;
    if (!FindNearest(hint->PlotX, hint->PlotY, HitRadius, &cell)) return false;
    hint->FoundX = cell.X;
    hint->FoundY = cell.Y;
    hint->PointIndex = cell.Index;
    if (m_tracking) {
        // Only the order matters, so the square root is left out: 3 across and 4 up gives 25,
        // which beats a stored 36 but loses to a stored 25.
        const double dy = cell.Y - hint->ValueY;
        const double dx = cell.X - hint->ValueX;
        const double distance = dy * dy + dx * dx;
        // Ties keep the series asked first.
        if (m_tracking->found && m_tracking->nearestDistance <= distance) return false;
        m_tracking->found = true;
        m_tracking->trackedSeries = m_seriesIndex;
        m_tracking->nearestDistance = distance;
    }
    hint->Valid = true;
    hint->Text = ReadoutText(cell.X, cell.Y);
    m_owner.SetHeaderText(hint->Text);
    return true;
}

// The y value goes into the format before the x value, so a format has to expect them in that
// order.
std::wstring ViewPlotData::ReadoutText(double x, double y) const
{
    const MGraph1::Graph2DDrawer& axes = m_owner.GetGraph();
    VSK::OFormatStringStream text(m_owner.GetReadoutFormat().CStr());
    // The formats put the blank after the separator themselves.
    text << FormatDouble(y) << axes.GetYAxisUnits() << std::wstring(LocaleInfo::Get().ListSeparator())
         << FormatDouble(x) << axes.GetXAxisUnits();
    return text.Str().CStr();
}

bool ViewPlotData::GetSeries(LONG, Series& series) { return m_owner.FillSeries(m_seriesIndex, series); }

bool ViewPlotData::Prepare(LONG) { return m_owner.ContinueDrawing(); }

bool ViewPlotData::Receive(MessSys::Message& message)
{
    if (dynamic_cast<MGraph1::MouseTrackHintMsg*>(&message) == nullptr) return false;
    m_owner.ShowHeaderText();
    return true;
}

// Without analysed loops the index is a plain offset: start 300, point 5 is loop 305. Otherwise
// excluded loops have no point, so the included loops before the window are counted and added:
// with 2 of them, point 1 passes 3 to FindNextIncludedLoop.
LONG ViewPlotData::LoopOfPoint(LONG pointIndex) const
{
    TavrinData* data = m_owner.GetLoopData();
    if (!m_owner.UsesAnalysedLoops() || data == nullptr) return m_loopStart + pointIndex;
    // The series holds the included loops of its window, from its first plotted loop.
    LONG first = m_loopStart;
    // While few loops are counted the difference is negative, and the maximum keeps the window's
    // own start.
    if (data->IsOnlineAnalysisActive())
        first = std::max(first, data->CountedLoops() - TavrinGraphViewBase::LatestLoops);
    LONG before = 0;
    for (LONG loop = 0; loop < first; ++loop)
        if (data->GetLoopState(loop) == LoopIncluded) ++before;
    return data->FindNextIncludedLoop(before + pointIndex);
}

// The release position decides, made relative to the plot: x 100 with the plot's left at 40
// searches at 60. A miss returns false and keeps the last clicked index.
bool ViewPlotData::HandleClick(LONG, const RECT& plot, UINT, POINT, POINT up)
{
    MGraph1::PointCell cell;
    if (!FindNearest(up.x - plot.left, up.y - plot.top, HitRadius, &cell)) return false;
    m_clickIndex = cell.Index;
    const LONG loop = LoopOfPoint(cell.Index);
    m_owner.OnLoopClicked(loop);
    // The owner has been told by now in either case; the document hears only of an analysed loop
    // with a valid number.
    if (m_owner.UsesAnalysedLoops() && loop >= 0) {
        if (const auto document = MOX::Query<IMessageHandler>(
                static_cast<ITavrinDocInterface*>(m_owner.GetDocument()), IID_IMessageHandler))
            static_cast<MOXMessageSender&>(m_owner).SendMessage(document.Get(),
                                VSK::MsgData1<MsgIdClass<&TavrinDocumentGUID, SelectATavrin>, LONG, 0>(loop), 0);
    }
    return true;
}

// The series index is copied, so the annotation does not follow a later ViewPlotData::Update.
SharedBasicAnnotation::SharedBasicAnnotation(ViewPlotData& series,
                                             std::shared_ptr<SharedTrackingState> tracking)
    : m_seriesIndex(series.SeriesIndex()), m_tracking(std::move(tracking))
{
    SetTarget(static_cast<MGraph1::XYCPlotData*>(&series), m_seriesIndex, false);
}

void SharedBasicAnnotation::Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip)
{
    if (!m_tracking || !m_tracking->found || m_tracking->trackedSeries != m_seriesIndex) return;
    BasicAnnotation::Draw(dc, attributeDc, plot, clip);
    // Annotations that share the state and draw later find nothing to mark.
    m_tracking->Reset();
}

bool SharedBasicAnnotation::OnMouseMove(int x, int y, const RECT& plot, const RECT& frame)
{
    // Read before the base call, which may drop the position.
    const bool had = HasPosition();
    return BasicAnnotation::OnMouseMove(x, y, plot, frame) || had;
}

AbandonedDrawingAnnotation::AbandonedDrawingAnnotation(TavrinData* data, TavrinGraphViewBase& owner)
    : m_data(data), m_owner(owner)
{
}

void AbandonedDrawingAnnotation::Draw(HDC dc, HDC, const RECT& plot, const RECT&)
{
    if (m_data == nullptr) return;
    if (!m_owner.IsDrawingAbandoned() && !m_data->IsOnlineAnalysisActive()) return;
    // The flag serves one paint; online analysis brings the text back at each paint without it.
    m_owner.ClearDrawingAbandoned();
    DrawPlotCornerText(dc, plot, ModuleText(TimedOutTextId));
}

// At 96 dpi, 10 points give 13 pixels; a window extent of 1000 over a viewport extent of 500 turns
// them into 26 logical units.
void DrawPlotCornerText(HDC dc, const RECT& plot, const VSK::String& text)
{
    int height = MulDiv(TimedOutPoints, OWL::TScreenDC().GetDeviceCaps(LOGPIXELSY), 72);
    SIZE window{1, 1}, viewport{1, 1};
    GetWindowExtEx(dc, &window);
    GetViewportExtEx(dc, &viewport);
    // MulDiv returns -1 for a zero divisor, hence the test.
    if (viewport.cy != 0) height = MulDiv(height, window.cy, viewport.cy);
    HFONT font = nullptr;
    VSK::CreateShellDlgFontHandle(dc, &font, height, nullptr, false);
    const HGDIOBJ previous = SelectObject(dc, font);
    const UINT align = SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
    const int mode = SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, plot.right - AbandonedDrawingAnnotation::Inset, plot.bottom - AbandonedDrawingAnnotation::Inset,
             text.CStr(), static_cast<int>(text.Length()));
    SetBkMode(dc, mode);
    SetTextAlign(dc, align);
    // The font has to leave the DC before it can be deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
}

}  // namespace Tavrin
