// The Workflow view's window: its bands, fonts and layout, the panes of the current workflow
// type and their step panes, its model's settings, the close glyph and the scrolling of the
// panes.

#include "workflow/workflow_view.h"

#include <algorithm>

#include "controls/accordion.h"
#include "controls/bmp_txt_button.h"
#include "controls/gdiplus_bitmap_resource.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/model_messages.h"
#include "document/models/setting_reads.h"
#include "document/models/workflow_info.h"
#include "document/workflow_names.h"
#include "foundation/linking_utils.h"
#include "foundation/system_version.h"
#include "foundation/window_dpi.h"
#include "host/event_entry.h"
#include "host/host_calls.h"
#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "platform/owl/button.h"
#include "platform/win32/controls.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/system_metrics.h"
#include "views/make_controls.h"
#include "views/module_text.h"
#include "workflow/step_dlg_class_obj.h"
#include "document/setting_ids.h"

namespace Tavrin {
namespace {

constexpr UINT TitleText = 191;
constexpr UINT TileViewsText = 269;
constexpr int GlyphImage = 192;
constexpr int HotGlyphImage = 193;
constexpr DWORD PaneStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Moves and sizes a window without changing its order among its siblings or activating it.
constexpr UINT PlaceOnly = SWP_NOZORDER | SWP_NOACTIVATE;
constexpr DWORD GlyphFadeMilliseconds = 80;
// The help button's size at 96 dots per inch, and its inset from the right edge.
constexpr int HelpWidth = 30;
constexpr int HelpHeight = 23;
constexpr int HelpInset = 9;

// Names the getter of a document message's id; the event table stores the function, not its
// result.
template <unsigned N>
constexpr MOX::IdGetter Doc = MsgIdClass<&TavrinDocumentGUID, N>::GetMsgId;

// The size of the close glyph's image, measured once.
SIZE GlyphSize()
{
    // An image that cannot be loaded gives 0 by 0, hence an empty glyph rectangle in which no
    // point lies.
    static const SIZE size = [] {
        const auto image = LoadPngResourceCopy(GlyphImage);
        return image ? SIZE{static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())}
                     : SIZE{0, 0};
    }();
    return size;
}

LOGFONTW MessageFont()
{
    NONCLIENTMETRICSW metrics{};
    // Systems before Vista do not know the structure's last member and refuse a size that includes
    // it, so the size is cut by that member there.
    metrics.cbSize = sizeof metrics - (VSK::IsWindowsVistaOrLater() ? 0 : sizeof metrics.iPaddedBorderWidth);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    return metrics.lfMessageFont;
}

// Measures the font in the window's device context. The previous font is selected again before the
// context is released, so that the measured one is not left in it.
TEXTMETRICW MetricsOf(HWND window, HFONT font)
{
    const HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return metrics;
}

// Uses the stock DC brush, which takes its colour from the device context, so there is no brush to
// create or delete.
void FillBand(HDC dc, const RECT& band)
{
    SetDCBrushColor(dc, WorkflowView::BandColour);
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(WorkflowView, TavrinViewBase)
EV_WM_MOUSEMOVE,
EV_WM_MOUSELEAVE,
EV_WM_LBUTTONDOWN,
EV_WM_LBUTTONUP,
EV_WM_DESTROY,
EV_WM_NCDESTROY,
EV_WM_SIZE,
EV_WM_CTLCOLORBTN,
EV_WM_CTLCOLORSTATIC,
EV_BN_CLICKED(WorkflowView::TileViewsBoxId, OnTileViewsClicked),
EV_BN_CLICKED(WorkflowView::HelpButtonId, OnHelpClicked),
END_RESPONSE_TABLE;

DEFINE_RESPONSE_TABLE1(WorkflowView::AccordionLayout, OWL::TLayoutWindow)
EV_WM_SIZE,
EV_WM_VSCROLL,
END_RESPONSE_TABLE;
// clang-format on

MOX::MOXEventTable& WorkflowView::GetEventTable()
{
    static MOX::MOXEventTable table{
        MOX::EventEntry{MOX::EventKind::ObserverEvent, 0, Doc<MessageIndex::ModelChanged>, nullptr,
                        [](MOXEventHandlerBase& object, const MOX::EventCall& call) -> HRESULT {
                            // The payload is dereferenced just below, so an event without one is
                            // turned away with an error.
                            if (call.payload == nullptr) return E_POINTER;
                            MOX::detail::OwnerOf<WorkflowView>(object).OnModelChanged(
                                *static_cast<const ModelChangedData*>(call.payload));
                            return S_OK;
                        }},
    };
    return table;
}

// Keeps a reference to the view, which owns this window through m_layout and so outlives it.
WorkflowView::AccordionLayout::AccordionLayout(WorkflowView& view) : OWL::TLayoutWindow(&view), m_view(view)
{
    Attr.Style |= WS_VSCROLL | WS_CLIPCHILDREN;
}

// The order matters. Setting the range can make Windows pull the scroll position back when the
// page has grown, the metrics read that position, and the base class then places the panes by the
// metrics.
void WorkflowView::AccordionLayout::EvSize(UINT sizeType, const SIZE& size)
{
    m_view.RecomputeScrollRange();
    m_view.ResetLayoutMetrics();
    OWL::TLayoutWindow::EvSize(sizeType, size);
}

// The position that comes with the message is ignored, since it has only 16 bits; Scroll asks the
// scroll bar for the full value.
void WorkflowView::AccordionLayout::EvVScroll(UINT code, int, HWND) { Scroll(code); }

// Works out the new position, limits it, moves the panes by the difference and only then stores
// it. With a content of 400 and a page of 150 the position stays between 0 and 250.
void WorkflowView::AccordionLayout::Scroll(UINT code)
{
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(GetHandle(), SB_VERT, &info);
    const int page = static_cast<int>(info.nPage);
    int position = 0;
    switch (code) {
    case SB_LINEUP: position = info.nPos - 1; break;
    case SB_LINEDOWN: position = info.nPos + 1; break;
    case SB_PAGEUP: position = info.nPos - page; break;
    case SB_PAGEDOWN: position = info.nPos + page; break;
    case SB_THUMBTRACK: position = info.nTrackPos; break;
    // Dragging has already been followed through SB_THUMBTRACK, so letting go keeps the position
    // reached.
    case SB_THUMBPOSITION: position = info.nPos; break;
    case SB_TOP: position = 0; break;
    // Other codes, SB_ENDSCROLL among them, leave both position and panes alone.
    default: return;
    }
    // Content shorter than the page has nothing to scroll: the range's top stays at 0.
    position = std::clamp(position, 0, std::max(0, info.nMax - page));
    // A negative amount moves the panes up: from position 30 to 50 it is -20. The old position is
    // needed here, so info.nPos is overwritten afterwards.
    ScrollWindowEx(GetHandle(), 0, info.nPos - position, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE);
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(GetHandle(), SB_VERT, &info, TRUE);
}

// The panes are children of this window and notify it, but the view has to act, since it owns the
// panes and the models.
LRESULT WorkflowView::AccordionLayout::EvNotify(UINT id, NMHDR& notification)
{
    return m_view.EvNotify(id, notification);
}

WorkflowView::WorkflowView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView,
                           IUnknown* viewContext, OWL::TModule* module, IDocView2*)
    : MOXEventTableOwner(parent, viewClass, docView, viewContext, module, ModuleText(TitleText), 0, ViewModelKind),
      m_paneWindows(8, true, true)
{
    Attr.Style |= WS_CHILD;
    // Lets the Tab key go into the controls of the nested windows.
    Attr.ExStyle |= WS_EX_CONTROLPARENT;
    m_tileViews = MakeCheckBox(this, TileViewsBoxId, TileViewsText);
    m_help = VSKControls::TBmpTxtButton::HelpButton(this, HelpButtonId);
    m_layout = std::make_unique<AccordionLayout>(*this);
}

// The wrappers go before the accordions whose windows they wrap, and the fonts after the check box
// that was given one of them.
WorkflowView::~WorkflowView()
{
    m_paneWindows.RemoveAll();
    m_panes.clear();
    m_layout.reset();
    m_help.reset();
    m_tileViews.reset();
    if (m_font != nullptr) DeleteObject(m_font);
    if (m_boldFont != nullptr) DeleteObject(m_boldFont);
    DecorateWindow(nullptr);
}

void WorkflowView::GetWindowClass(WNDCLASSW& windowClass)
{
    TavrinViewBase::GetWindowClass(windowClass);
    // Without class styles, a resize does not repaint the whole window by itself, so EvSize asks
    // for that, and a quick second press arrives as an ordinary button press.
    windowClass.style = 0;
}

// Type 3, for instance, reads counts[2] and gives 5. Any type outside 1 to 6, such as 0 for no
// workflow, gives 1, the set-up pane alone.
int WorkflowView::StepCount(std::int32_t workflowType)
{
    constexpr int counts[] = {8, 7, 5, 4, 7, 7};
    return workflowType >= 1 && workflowType <= 6 ? counts[workflowType - 1] : 1;
}

// Null without a document, so callers have to test the result.
std::shared_ptr<Model> WorkflowView::ModelOfKind(std::int32_t kind) const
{
    return GetDocument() != nullptr ? GetDocument()->GetModel(kind) : nullptr;
}

// Read anew at each call, so that a rebuild sees the type just published.
std::int32_t WorkflowView::WorkflowType() const { return WorkflowInfo(GetDocument()).GetWorkflowType(); }

std::int32_t WorkflowView::CurrentStep() const { return EnumSetting(GetWorkflowModel().get(), CurrentStepId); }

void WorkflowView::SetupWindow()
{
    if (const auto setup = GetWorkflowSetup()) {
        // Recorded as observed at once, so that ObserveShownModels does not attach it a second
        // time and EvDestroy detaches it.
        m_observed.push_back(setup);
        AddEventSource(setup.get());
    }
    TavrinViewBase::SetupWindow();
    // Paired with BufferedPaintUnInit in EvNCDestroy, under the same condition.
    if (VSK::IsWindowsVistaOrLater()) VSKLinkingUtils::UxThemeDLL::Instance().BufferedPaintInit();

    LOGFONTW font = MessageFont();
    m_font = CreateFontIndirectW(&font);
    font.lfWeight = FW_BOLD;
    m_boldFont = CreateFontIndirectW(&font);
    const TEXTMETRICW bold = MetricsOf(GetHandle(), m_boldFont);
    m_boldAscent = bold.tmAscent;
    // Two and a half times the bold font's ascent, cut to whole pixels: an ascent of 13 gives 32.
    // A height other than 0 also tells EvSize that the measuring is done.
    m_bandHeight = static_cast<int>(2.5 * bold.tmAscent);
    m_tileViews->SetWindowFont(m_font, true);
    m_tileViews->SetCheck(BoolSetting(GetWorkflowModel().get(), TileViewsId) ? BST_CHECKED : BST_UNCHECKED);

    // Only the frame's width is set, to ten of the bold font's widest characters; its height and
    // place stay.
    if (const HWND frame = ::GetParent(GetHandle())) {
        RECT outer{};
        ::GetWindowRect(frame, &outer);
        ::SetWindowPos(frame, nullptr, 0, 0, 10 * bold.tmMaxCharWidth, outer.bottom - outer.top,
                       PlaceOnly | SWP_NOMOVE);
    }
    // The pointer may already rest on the glyph when the view opens, and no mouse move would then
    // say so before the first paint.
    POINT cursor{};
    GetCursorPos(&cursor);
    const POINT client = ScreenToClient(cursor);
    const RECT glyph = GetGlyphRect();
    m_hot = PtInRect(&glyph, client) != FALSE;

    BuildPanes();
    // Reports all the model's settings as changed, so that the first display of the headers and
    // the check box takes the same path as later changes.
    if (const auto model = GetWorkflowModel()) OnModelChanged({model.get(), model->GetSettingIds()});
    DecorateWindow(::GetParent(GetHandle()));
}

// Makes the panes missing for the current type, then observes their models, lays them out and
// opens the one of the current step. The accordions in m_panes and their wrappers in m_paneWindows
// have to keep the same order, because both are addressed by the same index.
void WorkflowView::BuildPanes()
{
    const std::int32_t type = WorkflowType();
    const std::int32_t current = CurrentStep();
    const auto count = static_cast<std::size_t>(StepCount(type));
    // Exactly one pane is what DestroyPanes(1) leaves: the set-up pane, which every type has. It
    // is kept and building starts at 1; with no panes it starts at 0.
    const std::size_t first = m_panes.size() == 1 ? 1 : 0;
    // The height of a collapsed pane, just its header.
    const int height = m_boldAscent + Margin;
    m_panes.resize(count);
    VSKControls::Accordion* toOpen = nullptr;
    for (std::size_t index = first; index < count; ++index) {
        const auto stepIndex = static_cast<std::int32_t>(index);
        const WorkflowStep* step = WorkflowNames::GetStep(type, stepIndex);
        const VSK::String title =
            GetDocument() != nullptr ? GetDocument()->GetWorkflowNames().GetStepTitle(stepIndex) : VSK::String();
        auto pane = std::make_unique<VSKControls::Accordion>();
        pane->ATL::CWindowImpl<VSKControls::Accordion>::Create(m_layout->GetHandle(), RECT{0, 0, 0, height},
                                                                title.CStr(), PaneStyle, WS_EX_CONTROLPARENT,
                                                                static_cast<UINT_PTR>(FirstPaneId + stepIndex));
        // No pane matches when the type lacks the current step, and then all stay collapsed.
        if (step != nullptr && step->stepNumber == current) toOpen = pane.get();
        // The layout works with OWL windows, so the accordion's window gets a wrapper.
        m_paneWindows.Add(new OWL::TWindow(pane->m_hWnd, GetModule()));
        m_panes[index] = std::move(pane);
    }
    ObserveShownModels();
    RecomputeScrollRange();
    ResetLayoutMetrics();
    m_layout->Layout();
    // Comes last because expanding notifies the view, and OnPaneExpanding walks all of m_panes; an
    // entry not yet filled would be a null pointer there.
    if (toOpen != nullptr) toOpen->SetExpanded(true);
}

// Compares the models that should be observed with those that are, detaches the ones no longer
// shown and attaches the new ones. A model in both lists is left alone, so it is never attached
// twice.
void WorkflowView::ObserveShownModels()
{
    std::vector<std::shared_ptr<Model>> shown;
    const auto add = [&shown](std::shared_ptr<Model> model) {
        // Several steps may share one model, and a model may be missing; each is listed once and
        // null not at all.
        if (model && std::find(shown.begin(), shown.end(), model) == shown.end()) shown.push_back(std::move(model));
    };
    // The set-up is observed for every type, since its change of type is what leads to a rebuild.
    add(GetWorkflowSetup());
    const std::int32_t type = WorkflowType();
    for (std::size_t index = 0; index < m_panes.size(); ++index)
        if (const WorkflowStep* step = WorkflowNames::GetStep(type, static_cast<std::int32_t>(index)))
            add(ModelOfKind(step->modelKind));
    for (const auto& model : m_observed)
        if (Proxy() != nullptr && std::find(shown.begin(), shown.end(), model) == shown.end()) model->Detach(Proxy());
    for (const auto& model : shown)
        if (std::find(m_observed.begin(), m_observed.end(), model) == m_observed.end()) AddEventSource(model.get());
    // The shared pointers keep the observed models alive until they are detached.
    m_observed = std::move(shown);
}

// Removes the panes from index keep onwards: 1 for a change of type, 0 when the view is destroyed.
void WorkflowView::DestroyPanes(std::size_t keep)
{
    // The windows are destroyed while their accordion objects still exist, because those objects
    // handle the windows' last messages.
    for (std::size_t index = keep; index < m_panes.size(); ++index)
        if (m_panes[index]) ::DestroyWindow(m_panes[index]->m_hWnd);
    // The layout forgets the wrappers that go.
    for (int index = static_cast<int>(keep); index < m_paneWindows.GetSize(); ++index)
        m_layout->RemoveChildLayoutMetrics(*m_paneWindows[index]);
    // The smaller number is taken, so that a short list is never lengthened with empty entries.
    m_panes.resize(std::min(keep, m_panes.size()));
    m_paneWindows.SetSize(static_cast<int>(m_panes.size()));
}

// Places the glyph a margin from the right edge and centred in the top band: a band of 32 and a
// glyph of 16 give top 8. Painting and hit testing both use this rectangle, so they always agree.
RECT WorkflowView::GetGlyphRect() const
{
    const RECT client = GetClientRect();
    const SIZE size = GlyphSize();
    const int right = client.right - Margin;
    const int top = (m_bandHeight - size.cy) / 2;
    return {right - size.cx, top, right, top + size.cy};
}

// Adds up the panes' present heights with a margin above, between and below. With a margin of 4,
// panes of 20 and 100 make 4 + 24 + 104 = 132.
void WorkflowView::RecomputeScrollRange()
{
    const RECT client = m_layout->GetClientRect();
    // A layout without height has no page to set.
    if (client.bottom == 0) return;
    int content = Margin;
    for (const auto& pane : m_panes) {
        RECT rect{};
        ::GetClientRect(pane->m_hWnd, &rect);
        content += rect.bottom + Margin;
    }
    // The position is not among the fields set, so it is kept unless Windows has to bring it back
    // into the new range.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, content, static_cast<UINT>(client.bottom), 0, 0};
    SetScrollInfo(m_layout->GetHandle(), SB_VERT, &info, TRUE);
    RedrawWindow(m_layout->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The panes stand one below the other from the top of the content, which lies the scroll
// position above the window's top.
void WorkflowView::ResetLayoutMetrics()
{
    const int position = GetScrollPos(m_layout->GetHandle(), SB_VERT);
    for (int index = 0; index < m_paneWindows.GetSize(); ++index) {
        OWL::TLayoutMetrics metrics;
        metrics.SetMeasurementUnits(OWL::lmPixels);
        metrics.X.Set(OWL::lmLeft, OWL::lmSameAs, OWL::lmParent, OWL::lmLeft, Margin);
        metrics.Width.Set(OWL::lmRight, OWL::lmSameAs, OWL::lmParent, OWL::lmRight, -Margin);
        // Only the first pane is tied to the scroll position; each other one hangs below its
        // predecessor and so moves with it.
        if (index == 0)
            metrics.Y.Absolute(OWL::lmTop, Margin - position);
        else
            metrics.Y.Below(m_paneWindows[index - 1], Margin);
        // The height is the pane's own, which changes as it opens and closes, so the layout must
        // not set it.
        metrics.Height.AsIs(OWL::lmHeight);
        m_layout->SetChildLayoutMetrics(*m_paneWindows[index], metrics);
    }
}

LRESULT WorkflowView::EvNotify(UINT id, NMHDR& notification)
{
    switch (notification.code) {
    // A pane's height has changed: the range comes first, as it may shift the position that the
    // metrics use, and the layout then moves the panes below.
    case VSKControls::AccordionStep:
        RecomputeScrollRange();
        ResetLayoutMetrics();
        m_layout->Layout();
        return 0;
    case VSKControls::AccordionExpanding:
        OnPaneExpanding(notification);
        return 0;
    default: return TavrinViewBase::EvNotify(id, notification);
    }
}

// Answers a pane that is about to open: collapses the others, makes the step pane for its step,
// hands it over in the notification and stores the step as the current one.
void WorkflowView::OnPaneExpanding(NMHDR& notification)
{
    VSKControls::Accordion* expanding = nullptr;
    for (const auto& pane : m_panes)
        if (pane->m_hWnd == notification.hwndFrom)
            expanding = pane.get();
        else
            pane->SetExpanded(false);
    // The inverse of the numbering in BuildPanes: identifier FirstPaneId + 2 is step index 2.
    const auto index = static_cast<std::int32_t>(notification.idFrom) - FirstPaneId;
    const WorkflowStep* step = WorkflowNames::GetStep(WorkflowType(), index);
    // A pane without a step stands for step number 0.
    const std::int32_t stepNumber = step != nullptr ? step->stepNumber : 0;
    HWND content = nullptr;
    if (StepDlgClassObjBase* factory = StepDlgClassObjBase::Find(stepNumber))
        content = factory->Create(m_layout->GetHandle(), GetDocument());
    // A pane still collapsing keeps its step pane and takes no other: the new one would be
    // left over, observing its model, so it goes at once.
    if (content != nullptr && (expanding == nullptr || expanding->GetContent() != nullptr)) {
        ::DestroyWindow(content);
        content = nullptr;
    }
    // The notification is the start of a larger structure, and its content field is how the pane
    // receives the window. It is filled before the return below, so the pane gets its content even
    // without a view model.
    reinterpret_cast<VSKControls::AccordionNotify&>(notification).content = content;
    ModelBaseNoTpl* settings = SettingsOf(GetWorkflowModel());
    if (settings == nullptr) return;
    settings->SetEnumSetting(CurrentStepId, stepNumber);
    // Committed whether or not the step number could be set; a locked setting keeps its old value.
    settings->Commit();
}

// Called for each observed model. What to update is decided by the numbers of the changed
// settings, not by the model that sent them.
void WorkflowView::OnModelChanged(const ModelChangedData& change)
{
    // Setting 0 is the workflow type. All panes but the first are replaced, and BuildPanes
    // recognises the one left.
    if (change.changed.test(0)) {
        DestroyPanes(1);
        BuildPanes();
    }
    // Done after a possible rebuild, so that new headers get their marks too, and for every
    // change, since a model's status may depend on any setting.
    UpdatePaneStates();
    if (change.changed.test(TileViewsId))
        m_tileViews->SetCheck(BoolSetting(GetWorkflowModel().get(), TileViewsId) ? BST_CHECKED : BST_UNCHECKED);
}

void WorkflowView::UpdatePaneStates()
{
    const std::int32_t type = WorkflowType();
    // The type may already have changed while the old panes still stand, so the loop stops at the
    // smaller count.
    const int count = std::min(StepCount(type), GetPaneCount());
    for (int index = 0; index < count; ++index) {
        const WorkflowStep* step = WorkflowNames::GetStep(type, index);
        const auto model = step != nullptr ? ModelOfKind(step->modelKind) : nullptr;
        if (!model) continue;
        // Two separate questions: the status decides the tick, while the check of the settings
        // decides only whether a tip may go.
        const IdStringPair applicable = model->GetStatus();
        const IdStringPair valid = model->CheckSettings();
        const HWND pane = m_panes[static_cast<std::size_t>(index)]->m_hWnd;
        ::SendMessageW(pane, VSKControls::AccordionSetDone, applicable.code == 0 ? 1 : 0, 0);
        // A passed check clears the tip; a failed one leaves the header's tip as it is, for this
        // method never sets one.
        if (valid.code == 0) ::SendMessageW(pane, VSKControls::AccordionSetTip, 0, 0);
    }
}

// Stores the state the box already shows; the published change then comes back through
// OnModelChanged.
void WorkflowView::OnTileViewsClicked()
{
    ModelBaseNoTpl* settings = SettingsOf(GetWorkflowModel());
    if (settings == nullptr) return;
    settings->SetBoolSetting(TileViewsId, m_tileViews->IsChecked());
    settings->Commit();
}

// The topic is that of the current step in the model; without a document it is the general one.
void WorkflowView::OnHelpClicked()
{
    const VSK::String topic = GetDocument() != nullptr ? GetDocument()->GetWorkflowNames().GetStepImageName(CurrentStep())
                                                       : VSK::String(L"pv_workflows");
    MOX::ShowTavrinHelp(MOX::GetApplicationObject(), topic);
}

// Divides the client area into a top band, the scrolling layout and a bottom band with the check
// box and the help button.
void WorkflowView::EvSize(UINT sizeType, const SIZE& size)
{
    OWL::TWindow::EvSize(sizeType, size);
    // Until SetupWindow has measured the font there is no band height to place anything by.
    if (m_bandHeight == 0) return;
    const RECT client = GetClientRect();
    const auto [dpiX, dpiY] = VSK::GetWindowDpi(GetHandle());
    // At 144 dots per inch a width of 30 becomes 45.
    const int helpWidth = HelpWidth * dpiX / 96;
    const int helpHeight = HelpHeight * dpiY / 96;
    const int bandTop = client.bottom - m_bandHeight;
    const int helpLeft = client.right - HelpInset - helpWidth;
    m_help->SetWindowPos(nullptr, helpLeft, bandTop + (m_bandHeight - helpHeight) / 2, helpWidth, helpHeight,
                         PlaceOnly);
    // Starts one row below the band's top, so that the dividing line stays visible, and ends one
    // pixel before the help button.
    m_tileViews->SetWindowPos(nullptr, Margin, bandTop + 1, helpLeft - 1 - Margin, m_bandHeight - 2, PlaceOnly);
    // A client height of 500 with bands of 32 leaves 436; a window lower than its two bands gives
    // 0 instead of a negative height.
    m_layout->SetWindowPos(nullptr, 0, m_bandHeight, client.right, std::max(0, client.bottom - 2 * m_bandHeight),
                           PlaceOnly);
    RedrawWindow(GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// The control paints its background with the returned brush. It is a stock object, so nobody has
// to delete it.
HBRUSH WorkflowView::EvCtlColorBtn(HDC dc, HWND)
{
    SetDCBrushColor(dc, BandColour);
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}

// A check box asks its colours as a static control does: the "Automatically tile views" box
// stands on the bottom band's colour, not on a grey block of its own.
HBRUSH WorkflowView::EvCtlColorStatic(HDC dc, HWND control) { return EvCtlColorBtn(dc, control); }

// Paints the bands and lines around the title and the glyph, then the title, then the glyph, which
// fades between its two looks where buffered animation is available.
void WorkflowView::Paint(OWL::TDC& dc, bool, RECT&)
{
    auto& theme = VSKLinkingUtils::UxThemeDLL::Instance();
    const bool vista = VSK::IsWindowsVistaOrLater();
    // While a fade is running, the theme library draws the frame itself and there is nothing more
    // to paint.
    if (vista && theme.BufferedPaintRenderAnimation(GetHandle(), dc)) return;
    const RECT client = GetClientRect();
    const HGDIOBJ previousFont = SelectObject(dc, m_boldFont);
    const VSK::String& title = ModuleText(TitleText);
    RECT text{};
    // Only measures the title; the rectangle is then moved to the margin and centred in the band.
    DrawTextW(dc, title.CStr(), -1, &text, DT_SINGLELINE | DT_CALCRECT);
    const int titleHeight = text.bottom - text.top;
    OffsetRect(&text, Margin, (m_bandHeight - titleHeight) / 2 - text.top);
    const RECT glyph = GetGlyphRect();

    // Saved so that the exclusions below can be lifted again before the title and glyph are drawn.
    // Leaving both areas out of the fill keeps them from flickering.
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, text.left, text.top, text.right, text.bottom);
    ExcludeClipRect(dc, glyph.left, glyph.top, glyph.right, glyph.bottom);
    FillBand(dc, {0, 0, client.right, m_bandHeight});
    FillBand(dc, {0, client.bottom - m_bandHeight, client.right, client.bottom});
    const HPEN line = CreatePen(PS_SOLID, 1, BandLineColour);
    const HGDIOBJ previousPen = SelectObject(dc, line);
    MoveToEx(dc, 0, m_bandHeight - 1, nullptr);
    LineTo(dc, client.right, m_bandHeight - 1);
    MoveToEx(dc, 0, client.bottom - m_bandHeight, nullptr);
    LineTo(dc, client.right, client.bottom - m_bandHeight);
    // A pen must not be deleted while it is selected, so the previous one goes back first.
    SelectObject(dc, previousPen);
    DeleteObject(line);
    RestoreDC(dc, saved);

    SetBkColor(dc, BandColour);
    // The title's rectangle was left out of the fill, so the text has to bring the band's colour
    // as its own background.
    SetBkMode(dc, OPAQUE);
    DrawTextW(dc, title.CStr(), -1, &text, DT_SINGLELINE);
    SelectObject(dc, previousFont);

    if (vista) {
        // The fade lasts 80 milliseconds when the look has changed; otherwise the duration is 0
        // and the new frame appears at once.
        BP_ANIMATIONPARAMS animation{sizeof animation, 0, BPAS_LINEAR,
                                     m_hot != m_paintedHot ? GlyphFadeMilliseconds : 0};
        HDC from = nullptr;
        HDC to = nullptr;
        const HANIMATIONBUFFER buffer = theme.BeginBufferedAnimation(GetHandle(), dc, &glyph, BPBF_COMPATIBLEBITMAP,
                                                                     nullptr, &animation, &from, &to);
        if (buffer != nullptr) {
            // The first frame shows the look last painted and the second the present one, so
            // m_paintedHot may be updated only after both are drawn.
            if (from != nullptr) DrawGlyph(from, m_paintedHot);
            if (to != nullptr) DrawGlyph(to, m_hot);
            theme.EndBufferedAnimation(buffer);
            m_paintedHot = m_hot;
            return;
        }
    }
    // Reached without buffered animation, or when no buffer could be had: the present look is
    // drawn directly.
    const auto image = LoadPngResourceCopy(m_hot ? HotGlyphImage : GlyphImage);
    if (image) Gdiplus::Graphics(static_cast<HDC>(dc)).DrawImage(image.get(), glyph.left, glyph.top,
                                                                  static_cast<INT>(image->GetWidth()),
                                                                  static_cast<INT>(image->GetHeight()));
    m_paintedHot = m_hot;
}

// An animation frame: the glyph of that look over the band's colour.
void WorkflowView::DrawGlyph(HDC dc, bool hot)
{
    const RECT glyph = GetGlyphRect();
    FillBand(dc, glyph);
    if (const auto image = LoadPngResourceCopy(hot ? HotGlyphImage : GlyphImage))
        Gdiplus::Graphics(dc).DrawImage(image.get(), glyph.left, glyph.top, static_cast<INT>(image->GetWidth()),
                                        static_cast<INT>(image->GetHeight()));
}

// Asks for a repaint only when the look differs from the one last painted, and only of the glyph,
// so moving within it costs nothing.
void WorkflowView::SetHover(bool hot)
{
    m_hot = hot;
    if (m_hot != m_paintedHot) {
        const RECT glyph = GetGlyphRect();
        InvalidateRect(glyph, false);
    }
}

void WorkflowView::EvMouseMove(UINT, const POINT& point)
{
    const RECT glyph = GetGlyphRect();
    SetHover(PtInRect(&glyph, point) != FALSE);
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, GetHandle(), 0};
    // The request for a leave message holds for one message only, so it is renewed with each move.
    // Without it the glyph could stay hot after the pointer has left the window.
    TrackMouseEvent(&track);
}

// The pointer is outside, so there is no point to test; the glyph is repainted only if it was last
// painted hot.
void WorkflowView::EvMouseLeave()
{
    m_hot = false;
    if (m_paintedHot) {
        const RECT glyph = GetGlyphRect();
        InvalidateRect(glyph, false);
    }
}

void WorkflowView::EvLButtonDown(UINT, const POINT& point)
{
    const RECT glyph = GetGlyphRect();
    // The capture marks a press that began on the glyph and brings the release here even when it
    // happens outside the window.
    if (PtInRect(&glyph, point) != FALSE) SetCapture();
}

void WorkflowView::EvLButtonUp(UINT, const POINT& point)
{
    const RECT glyph = GetGlyphRect();
    // Holding the capture shows that the press began on the glyph, and the point shows that it
    // ended there; only both together close the frame.
    if (GetCapture() == GetHandle() && PtInRect(&glyph, point) != FALSE)
        if (const HWND frame = ::GetParent(GetHandle())) ::SendMessageW(frame, WM_CLOSE, 0, 0);
    ReleaseCapture();
}

// Destroys the panes while the layout still exists, then detaches the view from its models before
// the shared pointers to them are dropped. The base class follows last.
void WorkflowView::EvDestroy()
{
    DestroyPanes(0);
    if (Proxy() != nullptr)
        for (const auto& model : m_observed) model->Detach(Proxy());
    m_observed.clear();
    TavrinViewBase::EvDestroy();
}

void WorkflowView::EvNCDestroy()
{
    // Comes with the window's last message, after all painting, and balances the call in
    // SetupWindow.
    if (VSK::IsWindowsVistaOrLater()) VSKLinkingUtils::UxThemeDLL::Instance().BufferedPaintUnInit();
    OWL::TWindow::EvNCDestroy();
}

}  // namespace Tavrin
