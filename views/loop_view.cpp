// The Loop View's window: its strip of controls and loop list, their layout, the macro commands
// the controls send, the settings messages the view follows and the warning icon.

#include "views/loop_view.h"

#include <algorithm>
#include <array>
#include <span>

#include "analysis/tavrin_event.h"
#include "controls/error_provider.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/model_messages.h"
#include "document/models/setting_reads.h"
#include "foundation/window_dpi.h"
#include "graph/graph2d_window.h"
#include "host/com_helpers.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/msg_data.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "platform/owl/button.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/system_metrics.h"
#include "platform/owl/check_list.h"
#include "platform/owl/combo_box.h"
#include "views/loop_drawing.h"
#include "views/loop_view_settings.h"
#include "views/make_controls.h"
#include "views/module_text.h"
#include "views/view_plot_data.h"

namespace Tavrin {
namespace {

using namespace LoopViewSettings;

// The workflow step at which the regression controls may be shown while the workflow mode is on;
// AreRegressionControlsAllowed tests it.
constexpr std::int32_t AnalysisWorkflowStep = 7;
constexpr ULONG LoopViewFlags = 2;
// Must match the number of controls listed in EnableRegressionControls.
constexpr int ControlCount = 5;
// The end-diastolic pressure and minimum volume below which the analysis warns.
constexpr double LeastPressure = 0.001;
constexpr double LeastVolume = 0.0001;
// Parameter ids that OnDataChanged passes to ComputeParameterStats for the two warnings.
constexpr std::int32_t EndDiastolicPressure = 13;
constexpr std::int32_t MinimumVolume = 5;

// Turns a message number into the getter of its registered id at compile time, so that the event
// table can name messages by number.
template <unsigned N>
constexpr MOX::IdGetter Doc = MsgIdClass<&TavrinDocumentGUID, N>::GetMsgId;
template <unsigned N>
constexpr MOX::IdGetter Host4EC14960 = MsgIdClass<&HostMsgGUID_4EC14960, N>::GetMsgId;

using View = TavrinAnalysisGraphView;

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TavrinAnalysisGraphView, TavrinGraphViewBase)
EV_WM_SIZE,
EV_LBN_SELCHANGE(TavrinAnalysisGraphView::LoopListId, OnLoopListSelChange),
END_RESPONSE_TABLE;

// The check boxes and combo boxes are children of the strip, so Windows sends their notifications
// to the strip and not to the view. Its handlers only pass them on to the view.
DEFINE_RESPONSE_TABLE1(TavrinAnalysisGraphView::LayoutWindow, OWL::TLayoutWindow)
EV_BN_CLICKED(TavrinAnalysisGraphView::ShowESPVRId, EvShowESPVR),
EV_BN_CLICKED(TavrinAnalysisGraphView::ShowEDPVRId, EvShowEDPVR),
EV_CBN_SELCHANGE(TavrinAnalysisGraphView::ESPVRMethodId, EvESPVRMethod),
EV_CBN_SELCHANGE(TavrinAnalysisGraphView::EDPVRMethodId, EvEDPVRMethod),
EV_CBN_SELCHANGE(TavrinAnalysisGraphView::ESPointsKindId, EvESPointsKind),
END_RESPONSE_TABLE;
// clang-format on

TavrinAnalysisGraphView::LayoutWindow::LayoutWindow(TavrinAnalysisGraphView& view)
    : OWL::TLayoutWindow(&view), m_view(view)
{
}

const wchar_t* TavrinAnalysisGraphView::LayoutWindow::GetClassName() { return L"TavrinLoopViewStrip"; }

void TavrinAnalysisGraphView::LayoutWindow::GetWindowClass(WNDCLASSW& windowClass)
{
    OWL::TLayoutWindow::GetWindowClass(windowClass);
    // A window class may name a system colour in place of a brush, but only as the colour's index
    // plus one; without the addition another colour would be used.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
}

void TavrinAnalysisGraphView::LayoutWindow::EvShowESPVR() { m_view.OnShowESPVRClicked(); }
void TavrinAnalysisGraphView::LayoutWindow::EvShowEDPVR() { m_view.OnShowEDPVRClicked(); }
void TavrinAnalysisGraphView::LayoutWindow::EvESPVRMethod() { m_view.OnESPVRMethodChanged(); }
void TavrinAnalysisGraphView::LayoutWindow::EvEDPVRMethod() { m_view.OnEDPVRMethodChanged(); }
void TavrinAnalysisGraphView::LayoutWindow::EvESPointsKind() { m_view.OnESPointsKindChanged(); }

MOX::MOXEventTable& TavrinAnalysisGraphView::GetEventTable()
{
    // Built on the first call and shared by every view of this class, so its entries must not hold
    // anything that belongs to one view; the view arrives with each call.
    static MOX::MOXEventTable table{
        MOX::OnObserverEvent(Host4EC14960<15>, &View::DisableRegressionControls),
        MOX::OnObserverEvent(Host4EC14960<16>, &View::EnableRegressionControlsAgain),
        MOX::EventEntry{MOX::EventKind::ObserverEvent, 0, Doc<MessageIndex::ModelChanged>, nullptr,
                        [](MOXEventHandlerBase& object, const MOX::EventCall& call) -> HRESULT {
                            // The handler takes the change by reference, so a missing payload has
                            // to be turned away before it is dereferenced.
                            if (call.payload == nullptr) return E_POINTER;
                            MOX::detail::OwnerOf<View>(object).OnModelChanged(
                                *static_cast<const ModelChangedData*>(call.payload));
                            return S_OK;
                        }},
        MOX::OnObserverEvent(Doc<MessageIndex::DocumentRecalculated>, &View::OnRecalculated),
    };
    return table;
}

TavrinAnalysisGraphView::TavrinAnalysisGraphView(OWL::TWindow* parent, IDocViewClass* viewClass,
                                                 IDocView2* docView, IUnknown* viewContext,
                                                 OWL::TModule* module, IDocView2*)
    : MOXEventTableOwner(parent, viewClass, docView, viewContext, module, ModuleText(106), LoopViewFlags, LoopViewKind),
      m_esPoints(std::make_unique<LoopPointSeries>(*this, ESPointsKey)),
      m_edPoints(std::make_unique<LoopPointSeries>(*this, EDPointsKey)),
      m_regressions(GetDocument()),
      m_loopItems(8, true)
{
    // The constructor only makes the control objects. Texts, fonts, layout and event sources wait
    // for SetupWindow, when the windows exist; methods that may run earlier test for a null handle
    // or for m_setUp.
    m_loopList = std::make_unique<OWL::TCheckList>(this, LoopListId, 0, 0, 60, 60);
    // Made before the check boxes, combo boxes and warning icon, since each of them takes the
    // strip as its parent.
    m_strip = std::make_unique<LayoutWindow>(*this);
    m_showESPVR = MakeCheckBox(m_strip.get(), ShowESPVRId, 146);
    m_showEDPVR = MakeCheckBox(m_strip.get(), ShowEDPVRId, 147);
    const auto combo = [this](int id) {
        auto box = std::make_unique<OWL::TComboBox>(m_strip.get(), id, 0, 0, 0, 0);
        // Sorting is switched off because an item's index is also its setting's value: with a
        // sorted list the handlers would look up the wrong macro name and OnSettingsChanged would
        // select the wrong item.
        box->Attr.Style = (box->Attr.Style & ~static_cast<DWORD>(CBS_SORT)) | CBS_DROPDOWNLIST;
        return box;
    };
    m_espvrMethod = combo(ESPVRMethodId);
    m_edpvrMethod = combo(EDPVRMethodId);
    m_esPointsKind = combo(ESPointsKindId);
    m_warning = std::make_unique<VSKControls::ErrorProvider>(m_strip.get(), WarningId, 0, 0, 0, 0, 81);
}

TavrinAnalysisGraphView::~TavrinAnalysisGraphView() = default;

// Null when the view has no document; callers either test for it or pass it to the setting reads.
std::shared_ptr<Model> TavrinAnalysisGraphView::ModelOfKind(std::int32_t kind) const
{
    return GetDocument() != nullptr ? GetDocument()->GetModel(kind) : nullptr;
}

std::int32_t TavrinAnalysisGraphView::LoopViewSetting(std::int32_t id) const
{
    // A value that cannot be read comes back as -1. It matches none of the methods, so callers can
    // compare without testing for it first.
    return EnumSetting(GetWorkflowModel().get(), id, -1);
}

bool TavrinAnalysisGraphView::LoopViewFlag(std::int32_t id) const { return BoolSetting(GetWorkflowModel().get(), id); }

bool TavrinAnalysisGraphView::IsSampling() const { return GetDocument() != nullptr && GetDocument()->IsSampling(); }

VSK::String TavrinAnalysisGraphView::GetViewName() { return ModuleText(106); }
LONG TavrinAnalysisGraphView::GetXUnitSource()
{
    return ChannelSetting(GetWorkflowSetup().get(), VolumeChannelId);
}
VSK::String TavrinAnalysisGraphView::GetXAxisTitle() { return ModuleText(22917); }
VSK::String TavrinAnalysisGraphView::GetXAxisShortName() { return ModuleText(22919); }
LONG TavrinAnalysisGraphView::GetYUnitSource()
{
    return ChannelSetting(GetWorkflowSetup().get(), PressureChannelId);
}
VSK::String TavrinAnalysisGraphView::GetYAxisTitle() { return ModuleText(22918); }
VSK::String TavrinAnalysisGraphView::GetYAxisShortName() { return ModuleText(22920); }
VSK::String TavrinAnalysisGraphView::GetReadoutFormat() { return ModuleText(184); }
VSK::String TavrinAnalysisGraphView::GetHelpCaption() { return ModuleText(281); }
VSK::String TavrinAnalysisGraphView::GetHelpTopic() { return ModuleText(280); }

bool TavrinAnalysisGraphView::GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax)
{
    // The loop data give the pressures first.
    TavrinData* data = GetLoopData();
    // The arguments are passed as y before x on purpose; in the order of this method's own
    // parameters the axes would be swapped.
    return data != nullptr && data->GetLoopViewBounds(yMin, yMax, xMin, xMax);
}

int TavrinAnalysisGraphView::GetHeaderWidth()
{
    // Before the icon has a window there is no position to measure, so no header room is claimed.
    if (m_warning == nullptr || m_warning->GetHandle() == nullptr) return 0;
    RECT icon = m_warning->GetWindowRect();
    // GetWindowRect gives screen coordinates, while the threshold below is measured from the
    // view's own left edge.
    const POINT left = ScreenToClient({icon.left, icon.top});
    // The strip is scaled by the screen's dpi, and so is its room: unscaled, at 144 dpi and more
    // it covered the icon and the ESPVR box.
    const int dpiX = VSK::GetWindowDpi(GetHandle()).first;
    return left.x >= static_cast<int>(static_cast<float>(247 * dpiX) / 96.0f) ? 245 : 0;
}

GraphInsets TavrinAnalysisGraphView::GetGraphInsets()
{
    const auto [dpiX, dpiY] = VSK::GetWindowDpi(GetHandle());
    GraphInsets insets;
    // Only the 2 added to the top is left unscaled: at 144 dpi the left inset is 93 and the top
    // inset is 38.
    insets.left = static_cast<LONG>(62.0 * dpiX / 96.0);
    insets.top = static_cast<LONG>(24.0 * dpiY / 96.0 + 2.0);
    return insets;
}

VSK::String TavrinAnalysisGraphView::MethodItemText(std::span<const UINT> formats, int index)
{
    // The index is tested before it is used on the array; one outside it gives a visible
    // placeholder text.
    if (index < 0 || static_cast<std::size_t>(index) >= formats.size()) return VSK::String(L"Unknown item");
    // The item text depends on the end-systole method in the setup: 0 fills in text 1205, any
    // other value text 1204. RefreshItemTexts has to run when that setting changes, since the
    // combo box keeps a copy.
    const bool sineFit = EnumSetting(GetWorkflowSetup().get(), EndSystoleMethodId) != 0;
    return ModuleTextWith(formats[static_cast<std::size_t>(index)], ModuleText(sineFit ? 1204 : 1205));
}

VSK::String TavrinAnalysisGraphView::GetESPVRMethodItemText(int index)
{
    static constexpr UINT formats[] = {1206, 1207, 1208, 1209};
    return MethodItemText(formats, index);
}

VSK::String TavrinAnalysisGraphView::GetESPointsItemText(int index)
{
    static constexpr UINT formats[] = {1210, 1211};
    return MethodItemText(formats, index);
}

// The order matters. The combo boxes are filled and the fonts set before LayOutStrip measures the
// texts, and m_setUp is set before OnRecalculated, because OnSettingsChanged does nothing until
// then.
void TavrinAnalysisGraphView::SetupWindow()
{
    TavrinGraphViewBase::SetupWindow();
    // Items are added in the order of the setting's values, 0 to 3, which the handlers and
    // OnSettingsChanged rely on.
    for (int i = 0; i < 4; ++i) m_espvrMethod->AddString(GetESPVRMethodItemText(i).CStr());
    for (int i = 0; i < 2; ++i) m_esPointsKind->AddString(GetESPointsItemText(i).CStr());
    m_edpvrMethod->AddString(ModuleText(143).CStr());
    m_edpvrMethod->AddString(ModuleText(145).CStr());
    const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (OWL::TWindow* window : std::initializer_list<OWL::TWindow*>{
             m_strip.get(), m_showESPVR.get(), m_showEDPVR.get(), m_espvrMethod.get(), m_edpvrMethod.get(),
             m_esPointsKind.get(), m_loopList.get()})
        window->SetWindowFont(font, false);
    SetLoopListItemHeights();
    LayOutStrip();
    // The view also listens to these models, since they hold the end-systole method and the
    // workflow steps that decide what the strip shows. A kind the document does not have is
    // skipped.
    for (std::int32_t kind : {SetupKind, AnalysisStepKind, WorkflowViewKind})
        if (const auto model = ModelOfKind(kind)) AddEventSource(model.get());
    // Raises these controls in the z-order without moving, resizing or activating them.
    for (OWL::TWindow* window : std::initializer_list<OWL::TWindow*>{
             m_espvrMethod.get(), m_edpvrMethod.get(), m_showESPVR.get(), m_showEDPVR.get(), m_esPointsKind.get(),
             m_warning.get()})
        window->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    AddGraphMenuItems();
    m_setUp = true;
    OnRecalculated();
}

void TavrinAnalysisGraphView::AddGraphMenuItems()
{
    // The items stay in the graph's menu, so a second call would list them twice.
    if (m_menuItemsAdded) return;
    MGraph1::GraphMenu& menu = GetGraph().GetGraphMenu();
    menu.AddItem(ESPVRMenuItem, static_cast<MessSys::MessageReceiver*>(this), ModuleText(146).CStr());
    menu.AddItem(EDPVRMenuItem, static_cast<MessSys::MessageReceiver*>(this), ModuleText(147).CStr());
    GetGraph().SetContextMenu(true);
    m_menuItemsAdded = true;
}

// Lays the strip out from right to left: EDPVR method, EDPVR box, kind of points, ESPVR method,
// ESPVR box and the warning icon. Each is tied to the left edge of the one before, so a wider
// control pushes the rest to the left.
void TavrinAnalysisGraphView::LayOutStrip()
{
    const auto [dpiX, dpiY] = VSK::GetWindowDpi(GetHandle());
    // Sizes scale by the screen's fraction of 96 dpi (1.5 at 144), each product truncated.
    const auto sx = [dpiX = dpiX](int size) { return static_cast<int>(static_cast<float>(size * dpiX) / 96.0f); };
    const auto sy = [dpiY = dpiY](int size) { return static_cast<int>(static_cast<float>(size * dpiY) / 96.0f); };
    // Each control's width and height; its right edge left of the control before it.
    const auto place = [&](OWL::TWindow& control, OWL::TWindow* rightOf, int gap, bool centred, int width, int height,
                           OWL::TMeasurementUnits heightUnits) {
        OWL::TLayoutMetrics metrics;
        // Only the first control has no neighbour; its right edge is tied to the right edge of the
        // strip.
        if (rightOf == nullptr)
            metrics.X.Set(OWL::lmRight, OWL::lmSameAs, OWL::lmParent, OWL::lmRight, 0);
        else
            metrics.X.Set(OWL::lmRight, OWL::lmLeftOf, rightOf, OWL::lmLeft, gap);
        metrics.X.Units = OWL::lmPixels;
        if (centred)
            metrics.Y.Set(OWL::lmCenter, OWL::lmSameAs, OWL::lmParent, OWL::lmCenter, 0);
        else
            metrics.Y.Set(OWL::lmTop, OWL::lmSameAs, OWL::lmParent, OWL::lmTop, 1);
        metrics.Y.Units = OWL::lmPixels;
        metrics.Width.Absolute(OWL::lmWidth, width);
        metrics.Width.Units = OWL::lmPixels;
        metrics.Height.Absolute(OWL::lmHeight, height);
        // The height has its own unit because the controls' heights are given in layout units,
        // while the positions and widths are in pixels.
        metrics.Height.Units = heightUnits;
        m_strip->SetChildLayoutMetrics(control, metrics);
    };
    // Widths in pixels: the sizes in layout units, widened where a text would not fit.
    const HDC dc = GetDC(m_strip->GetHandle());
    // Text is measured with the font selected into the device context, so this has to be the font
    // SetupWindow gave the controls. The previous one is put back before the context is released.
    const HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW font{};
    GetTextMetricsW(dc, &font);
    const auto textWidth = [dc](const std::wstring& text) {
        SIZE extent{0, 0};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        return static_cast<int>(extent.cx);
    };
    // Eight layout units make one font height: with a font 16 pixels high, 34 units are 68 pixels.
    const auto units = [&](int layoutUnits) { return MulDiv(layoutUnits, font.tmHeight, 8); };
    const auto checkBoxWidth = [&](const OWL::TCheckBox& box, int layoutUnits) {
        // The wider of the layout size and what the text needs: the check mark, 6 pixels of space
        // and the label. A long translation therefore widens the box and is not cut off.
        return std::max(units(layoutUnits), GetSystemMetrics(SM_CXMENUCHECK) + 6 + textWidth(box.GetWindowText()));
    };
    const auto comboWidth = [&](const OWL::TComboBox& box, int layoutUnits) {
        // The longest item decides, not the selected one, so the width stays right when the choice
        // changes. Room is added for the drop-down arrow, which is as wide as a scroll bar.
        int widest = 0;
        for (int i = 0; i < box.GetCount(); ++i) widest = std::max(widest, textWidth(box.GetString(i)));
        return std::max(units(layoutUnits), widest + GetSystemMetrics(SM_CXVSCROLL) + 8);
    };
    const int gap = sx(22);
    place(*m_edpvrMethod, nullptr, 0, false, comboWidth(*m_edpvrMethod, sx(34)), sy(24), OWL::lmLayoutUnits);
    place(*m_showEDPVR, m_edpvrMethod.get(), 0, true, checkBoxWidth(*m_showEDPVR, sx(30)), sy(24), OWL::lmLayoutUnits);
    place(*m_esPointsKind, m_showEDPVR.get(), gap, false, comboWidth(*m_esPointsKind, sx(60)), sy(24),
          OWL::lmLayoutUnits);
    place(*m_espvrMethod, m_esPointsKind.get(), gap / 2, false, comboWidth(*m_espvrMethod, sx(68)), sy(24),
          OWL::lmLayoutUnits);
    place(*m_showESPVR, m_espvrMethod.get(), 0, true, checkBoxWidth(*m_showESPVR, sx(30)), sy(24), OWL::lmLayoutUnits);
    SelectObject(dc, previous);
    ReleaseDC(m_strip->GetHandle(), dc);
    // The icon keeps its bitmap's size, centred in the strip's height.
    const RECT icon = m_warning->GetWindowRect();
    const int iconWidth = icon.right - icon.left, iconHeight = icon.bottom - icon.top;
    OWL::TLayoutMetrics metrics;
    metrics.X.Set(OWL::lmRight, OWL::lmLeftOf, m_showESPVR.get(), OWL::lmLeft, 0);
    metrics.X.Units = OWL::lmPixels;
    // Half the height left over goes above the icon: with a strip height of 24 and an icon of 16,
    // its top is at 4.
    metrics.Y.Set(OWL::lmTop, OWL::lmSameAs, OWL::lmParent, OWL::lmTop, (sy(24) - iconHeight) / 2);
    metrics.Y.Units = OWL::lmPixels;
    metrics.Width.Absolute(OWL::lmWidth, iconWidth);
    metrics.Width.Units = OWL::lmPixels;
    metrics.Height.Absolute(OWL::lmHeight, iconHeight);
    metrics.Height.Units = OWL::lmPixels;
    m_strip->SetChildLayoutMetrics(*m_warning, metrics);
    // The metrics set above only describe the positions; this call moves the controls.
    m_strip->Layout();
}

void TavrinAnalysisGraphView::EvSize(UINT sizeType, const SIZE& size)
{
    // A size of zero both ways leaves no room to lay out, so the controls keep their places.
    if (size.cx == 0 && size.cy == 0) return;
    const auto [dpiX, dpiY] = VSK::GetWindowDpi(GetHandle());
    const float sx = static_cast<float>(dpiX) / 96.0f, sy = static_cast<float>(dpiY) / 96.0f;
    const int h = static_cast<int>(24.0f * sy);
    const RECT client = GetClientRect();
    const int left = static_cast<int>(static_cast<float>(client.left) + 2.0f * sx);
    const int right = static_cast<int>(static_cast<float>(client.right) - 2.0f * sx);
    // The top of the list, below the strip. At 96 dpi with a client area of 400 by 300, the list
    // starts at (2, 26), 60 wide and 271 high, and the strip lies at (2, 2), 396 wide and 24 high.
    const int top = static_cast<int>(static_cast<float>(client.top + h) + 2.0f * sy);
    const int bottom = static_cast<int>(static_cast<float>(client.bottom) - 2.0f * sy);
    // A size message can come before the child windows are created, so the list and the strip are
    // each moved only once they have a handle.
    if (m_loopList->GetHandle() != nullptr) {
        m_loopList->MoveWindow(left, top, static_cast<int>(60.0f * sx),
                               static_cast<int>(static_cast<float>(bottom - top) - sy), true);
        // The list was filled while it was small: from the top again, the selection in view.
        const int selected = m_loopList->GetSelIndex();
        m_loopList->SetTopIndex(0);
        if (selected >= 0) m_loopList->SetSelIndex(selected);
    }
    if (m_strip->GetHandle() != nullptr) m_strip->MoveWindow(left, top - h, right - left, h, false);
    TavrinGraphViewBase::EvSize(sizeType, size);
    Invalidate(true);
}

void TavrinAnalysisGraphView::SetLoopListItemHeights()
{
    if (m_loopList->GetHandle() == nullptr) return;
    const auto [dpiX, dpiY] = VSK::GetWindowDpi(GetHandle());
    // 16 pixels at 96 dpi, 20 at 120. The height is set item by item, so this has to run again
    // after items have been added.
    const int height = static_cast<int>(16.0 * dpiY / 96.0);
    for (int i = 0; i < m_loopList->GetCount(); ++i) m_loopList->SetItemHeight(i, height);
}

bool TavrinAnalysisGraphView::AreRegressionControlsAllowed()
{
    // Without the workflow mode the controls are always allowed. With it, both conditions must
    // hold: the workflow is at the analysis step, and that step's own setting is 1. A missing
    // model reads as -1 and so forbids them.
    if (!BoolSetting(GetWorkflowSetup().get(), WorkflowModeId)) return true;
    return EnumSetting(ModelOfKind(WorkflowViewKind).get(), WorkflowStepId, -1) == AnalysisWorkflowStep &&
           EnumSetting(ModelOfKind(AnalysisStepKind).get(), AnalysisStepId, -1) == 1;
}

// Settles two separate things: whether each control can be used, from the argument and the
// settings, and whether the strip shows them at all, from AreRegressionControlsAllowed. While
// sampling they may thus be visible but greyed.
void TavrinAnalysisGraphView::EnableRegressionControls(bool enable)
{
    const bool espvr = LoopViewFlag(ShowESPVRSetting);
    const bool edpvr = LoopViewFlag(ShowEDPVRSetting);
    const bool tangent = LoopViewSetting(ESPVRMethodSetting) == LoopRegressions::Tangent;
    m_showESPVR->EnableWindow(enable);
    m_espvrMethod->EnableWindow(enable && espvr);
    // The kind of points can be chosen only while the ESPVR is shown and its method is Tangent;
    // the method boxes need just their own check box on.
    m_esPointsKind->EnableWindow(enable && espvr && tangent);
    m_showEDPVR->EnableWindow(enable);
    m_edpvrMethod->EnableWindow(enable && edpvr);
    m_regressionControlsShown = AreRegressionControlsAllowed();
    const std::array<OWL::TWindow*, ControlCount> controls = {m_showESPVR.get(), m_espvrMethod.get(),
                                                              m_esPointsKind.get(), m_showEDPVR.get(),
                                                              m_edpvrMethod.get()};
    for (OWL::TWindow* control : controls) control->ShowWindow(m_regressionControlsShown ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void TavrinAnalysisGraphView::RefreshItemTexts()
{
    // A combo box cannot change an item's text in place, so the item is deleted and inserted again
    // at the same index. The selection is saved before and restored after, as deleting the
    // selected item would lose it.
    const auto refresh = [](OWL::TComboBox& box, int index, const VSK::String& text) {
        const int selected = box.GetSelIndex();
        box.DeleteString(index);
        box.InsertString(text.CStr(), index);
        box.SetSelIndex(selected);
    };
    // The fourth method and the second kind of points keep the texts SetupWindow gave them.
    for (int i = 0; i < 3; ++i) refresh(*m_espvrMethod, i, GetESPVRMethodItemText(i));
    refresh(*m_esPointsKind, 0, GetESPointsItemText(0));
}

void TavrinAnalysisGraphView::OnModelChanged(const ModelChangedData& change) { OnSettingsChanged(change.changed); }

void TavrinAnalysisGraphView::OnRecalculated()
{
    if (const std::shared_ptr<Model>& model = GetWorkflowModel()) {
        // Sends the model's change message with an empty set of changed settings. Observers bring
        // themselves up to date as after a real change, but no setting counts as changed.
        const ModelChangedData unchanged{model.get(), {}};
        model->Notify(ModelChangedMessageId(), &unchanged);
    }
}

// Brings the strip in line with the settings, whoever changed them: the strip, the menu or a
// macro. Setting a selection or a check from code sends no click or selection notification, so
// this does not send a macro back.
void TavrinAnalysisGraphView::OnSettingsChanged(const SettingIdSet& changed)
{
    if (!m_setUp) return;
    // A value outside the items, such as -1 for one that cannot be read, leaves the present
    // selection alone.
    if (const std::int32_t method = LoopViewSetting(ESPVRMethodSetting); method >= 0 && method <= 3)
        m_espvrMethod->SetSelIndex(method);
    if (const std::int32_t method = LoopViewSetting(EDPVRMethodSetting); method == 0 || method == 1)
        m_edpvrMethod->SetSelIndex(method);
    if (const std::int32_t kind = LoopViewSetting(ESPointsKindSetting); kind == 0 || kind == 1)
        m_esPointsKind->SetSelIndex(kind);
    RefreshItemTexts();
    m_showESPVR->SetCheck(LoopViewFlag(ShowESPVRSetting) ? BST_CHECKED : BST_UNCHECKED);
    m_showEDPVR->SetCheck(LoopViewFlag(ShowEDPVRSetting) ? BST_CHECKED : BST_UNCHECKED);
    // Compared with the answer before this message: the enabling below remembers the new one.
    const bool before = m_regressionControlsShown;
    EnableRegressionControls(!IsSampling());
    const bool allowed = AreRegressionControlsAllowed();
    bool relevant = false;
    for (std::int32_t id : {ShowESPVRSetting, ShowEDPVRSetting, ESPVRMethodSetting, EDPVRMethodSetting,
                            WorkflowStepId, AnalysisStepId, ESPointsKindSetting})
        relevant = relevant || changed.test(static_cast<std::size_t>(id));
    // The graph is rebuilt only when the controls have appeared or gone, or when a setting that
    // affects the drawing has changed. Other changes update just the strip.
    if (allowed != before || relevant) {
        m_regressionControlsShown = allowed;
        RebuildSeries(GetGraph());
        GetGraph().OWL::TWindow::Invalidate(false);
    }
}

void TavrinAnalysisGraphView::OnDocumentChanged(ULONG flags)
{
    if ((flags & 2) != 0) {
        // The list lets go of its items before the array is emptied, so that it does not point at
        // items that are gone.
        m_loopList->ClearList();
        m_loopItems.RemoveAll();
        SetRedrawFlag(RebuildLoopListBit);
    }
    // Flag 8 marks every redraw bit and so covers the branch below. The other flags need only the
    // list's marks and the series, not a new list.
    if ((flags & 8) != 0) {
        for (ULONG bit = 0; bit < RedrawBitCount; ++bit) SetRedrawFlag(bit);
    } else if ((flags & (4 | 16 | 32 | 128)) != 0) {
        SetRedrawFlag(UpdateLoopListBit);
        SetRedrawFlag(RebuildSeriesBit);
    }
    TavrinGraphViewBase::OnDocumentChanged(flags);
}

void TavrinAnalysisGraphView::OnRedrawFlag(ULONG bit)
{
    // While sampling, the list is not rebuilt; UpdateLoopList adds the new loops at its end
    // instead.
    if (bit == RebuildLoopListBit && !IsSampling()) RebuildLoopList();
    if (bit == UpdateLoopListBit) UpdateLoopList();
}

// Fills the list again but keeps the items it has: those at the front get a new check state,
// missing ones are added and surplus ones removed. Going from 5 loops to 3 reuses three items and
// drops two.
void TavrinAnalysisGraphView::RebuildLoopList()
{
    TavrinData* data = GetLoopData();
    const std::int32_t selected = EnumSetting(GetWorkflowSetup().get(), SelectedLoopId, -1);
    // Loop indices stop at the loop count: the events past it close their records.
    const LONG loops = data != nullptr ? data->CountedLoops() : 0;
    int p = 0;
    for (LONG loop = 0; loop < loops; ++loop) {
        const std::int32_t state = data->GetLoopState(loop);
        // Terminal loops get no item, so p, the position in the list, moves on only for the loops
        // that are listed. The labels are p + 1 and have no gaps.
        if (state == LoopTerminal) continue;
        const bool checked = state != LoopExcluded;
        if (p >= m_loopItems.GetSize()) {
            auto* item = new OWL::TCheckListItem(std::to_wstring(p + 1).c_str(), checked ? BST_CHECKED : BST_UNCHECKED);
            m_loopItems.Add(item);
            m_loopList->AddItem(item);
        } else if (checked) {
            m_loopItems[p]->Check();
        } else {
            m_loopItems[p]->Uncheck();
        }
        if (loop == selected) m_loopList->SetSelIndex(p);
        ++p;
    }
    // Surplus items are detached from the last one back, so the indices still to come stay valid.
    // They leave the list before the array is cut to size.
    for (int i = m_loopItems.GetSize() - 1; i >= p; --i) m_loopList->DetachItem(i);
    m_loopItems.SetSize(p);
    SetLoopListItemHeights();
    m_loopList->Invalidate(false);
}

void TavrinAnalysisGraphView::UpdateLoopList()
{
    TavrinData* data = GetLoopData();
    const LONG loops = data != nullptr ? data->CountedLoops() : 0;
    const std::int32_t selected = EnumSetting(GetWorkflowSetup().get(), SelectedLoopId, -1);
    // Cleared first, so that no old selection remains when the selected loop is none or is not in
    // the list.
    m_loopList->SetSelIndex(-1);
    // During sampling loops are only appended, each checked, and the states of the earlier ones
    // are not read again. With 3 items and 5 loops, items 4 and 5 are added.
    if (IsSampling()) {
        for (int p = m_loopItems.GetSize(); p < loops; ++p) {
            auto* item = new OWL::TCheckListItem(std::to_wstring(p + 1).c_str(), BST_CHECKED);
            m_loopItems.Add(item);
            m_loopList->AddItem(item);
        }
        if (selected >= 0 && selected < m_loopItems.GetSize()) m_loopList->SetSelIndex(selected);
        return;
    }
    // Stops at the shorter of the two, as the list may not have been rebuilt for the current loops
    // yet. Without loop data the count is 0, so data is not used.
    for (LONG u = 0; u < loops && u < m_loopItems.GetSize(); ++u) {
        OWL::TCheckListItem* item = m_loopItems[static_cast<int>(u)];
        const bool checked = data->GetLoopState(u) != LoopExcluded;
        // Only items whose state differs are touched.
        if (checked != item->IsChecked()) checked ? item->Check() : item->Uncheck();
        if (u == selected) m_loopList->SetSelIndex(static_cast<int>(u));
    }
    m_loopList->Invalidate(false);
}

// One click does two things: it selects the loop in the setup model and stores whether it is
// included in the Loop View's model. Nothing is changed unless both models are there.
void TavrinAnalysisGraphView::OnLoopListSelChange()
{
    const int i = m_loopList->GetSelIndex();
    if (i < 0 || i >= m_loopList->GetCount()) return;
    auto* setup = dynamic_cast<ModelBaseNoTpl*>(GetWorkflowSetup().get());
    auto* loopView = dynamic_cast<ModelBaseNoTpl*>(GetWorkflowModel().get());
    if (setup == nullptr || loopView == nullptr) return;
    setup->SetEnumSetting(SelectedLoopId, i);
    // The list has toggled the item already: a checked item is included.
    IdSet excluded = IdSetSetting(loopView, ExcludedLoopsId);
    if (m_loopList->GetItem(i)->IsChecked())
        excluded.erase(i);
    else
        excluded.insert(i);
    loopView->SetIdSetSetting(ExcludedLoopsId, excluded);
    // Both models have their new values before either is committed, so whoever reacts to the first
    // commit can already have the selection set.
    loopView->Commit();
    setup->Commit();
}

namespace {

// Sends the document macro command N with its one value, as a recorded macro would.
template <unsigned N, class T>
void SendMacro(TavrinAnalysisGraphView& view, const T& value)
{
    // Without a document, or if it does not take messages, the command is dropped silently. The
    // handlers do not change the settings themselves; the strip follows them later through
    // OnSettingsChanged.
    TavrinDocument* document = view.GetDocument();
    if (document == nullptr) return;
    if (const auto handler =
            MOX::Query<IMessageHandler>(static_cast<ITavrinDocInterface*>(document), IID_IMessageHandler))
        view.MOXMessageSender::SendMessage(handler.Get(), VSK::MsgData1<MsgIdClass<&TavrinDocumentGUID, N>, T, 0>(value), 0);
}

}  // namespace

// Sends the opposite of the stored setting and does not read the check box, so the graph menu can
// use the same handler.
void TavrinAnalysisGraphView::OnShowESPVRClicked() { SendMacro<264>(*this, !LoopViewFlag(ShowESPVRSetting)); }

void TavrinAnalysisGraphView::OnShowEDPVRClicked() { SendMacro<265>(*this, !LoopViewFlag(ShowEDPVRSetting)); }

void TavrinAnalysisGraphView::OnESPVRMethodChanged()
{
    // The macro carries the method's name, not its number. The names must stay in the order of the
    // combo box items; with nothing selected the index is -1 and no command is sent.
    static constexpr const wchar_t* methods[] = {L"Linear", L"Quadratic", L"Perpendicular", L"Tangent"};
    const int index = m_espvrMethod->GetSelIndex();
    if (index >= 0 && index < 4) SendMacro<266>(*this, VSK::String(methods[index]));
}

void TavrinAnalysisGraphView::OnEDPVRMethodChanged()
{
    // Same order as the two items SetupWindow adds: index 0 is Linear, 1 is Exponential.
    static constexpr const wchar_t* methods[] = {L"Linear", L"Exponential"};
    const int index = m_edpvrMethod->GetSelIndex();
    if (index >= 0 && index < 2) SendMacro<267>(*this, VSK::String(methods[index]));
}

void TavrinAnalysisGraphView::OnESPointsKindChanged()
{
    // Index 0 stands for the points of each beat, 1 for those of the tangent fit, in the order of
    // the items in SetupWindow.
    static constexpr const wchar_t* kinds[] = {L"PerBeatESPoints", L"TangentFitESPoints"};
    const int index = m_esPointsKind->GetSelIndex();
    if (index >= 0 && index < 2) SendMacro<287>(*this, VSK::String(kinds[index]));
}

// Shows at most one warning. Pressure is tested first, so when both minimums are too low only the
// pressure is reported; when neither is, an earlier warning is taken away.
void TavrinAnalysisGraphView::OnDataChanged()
{
    TavrinData* data = GetLoopData();
    double minimum = 0, maximum = 0, average = 0;
    std::int32_t count = 0;
    // The minimum is compared only if the statistics could be computed; without data or without a
    // result there is no warning. A minimum equal to the limit does not warn either.
    const auto below = [&](std::int32_t id, double least) {
        return data != nullptr && data->ComputeParameterStats(id, &minimum, &maximum, &average, &count) &&
               minimum < least;
    };
    const auto warn = [this](UINT caption, UINT text, const wchar_t* topic) {
        m_warning->SetError(true, ModuleText(caption), ModuleText(text));
        // The link may be clicked long after this method has returned, so the topic is captured by
        // value; it points to a string literal, which lives as long as the program.
        m_warning->SetLink(ModuleText(190), [this, topic] { ShowHelp(VSK::String(topic)); });
    };
    if (below(EndDiastolicPressure, LeastPressure))
        warn(186, 187, L"pv_pressure_error");
    else if (below(MinimumVolume, LeastVolume))
        warn(188, 189, L"pv_volume_error");
    else
        m_warning->SetError(false, VSK::String(), VSK::String());
}

bool TavrinAnalysisGraphView::GetRegressionText(VSK::String& text) { return m_regressions.GetRegressionText(text); }

bool TavrinAnalysisGraphView::CanCopyRegression() { return m_regressions.CanCopyRegression(); }

}  // namespace Tavrin
