/*
 * Plots the saline calibration regression beside the identity line, finds Vp where the two cross,
 * and lets the user apply that Vp, type another or switch the calibration off. BeforeRedraw
 * computes the crossing and keeps it with its scale and two flags; the bounds, the identity line
 * and CmApply read them from there. Applied values live in the workflow model: the handlers write
 * and commit them, and OnModelChanged brings the controls back in step. m_editGuard, m_redrawGuard
 * and m_setUp keep the view from answering its own changes or acting before its controls exist.
 */
#include "views/saline_cal_graph_view.h"

#include <algorithm>
#include <cmath>

#include "controls/bmp_txt_button.h"
#include "controls/edit_change_forwarder.h"
#include "controls/error_provider.h"
#include "document/channel_lists.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/model_messages.h"
#include "document/models/setting_reads.h"
#include "document/unit_prefix_scale.h"
#include "document/workflow_names.h"
#include "foundation/number_format.h"
#include "foundation/numeric_utilities.h"
#include "foundation/window_dpi.h"
#include "foundation/window_text.h"
#include "graph/glyph_plotter.h"
#include "graph/graph2d_window.h"
#include "host/event_entry.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "host/tavrin_views.h"
#include "platform/owl/button.h"
#include "platform/owl/edit.h"
#include "platform/owl/static.h"
#include "platform/win32/gdi.h"
#include "views/make_controls.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

using VSK::ScaleToDpi;

using V = TavrinSalineCalGraphView;

constexpr ULONG ViewFlags = 5;
constexpr std::int32_t SalineKind = 6;
// Setting ids of the model that GetWorkflowModel returns; the next id but one, 34, is read from
// the workflow setup instead.
constexpr std::int32_t AppliedVpId = 18;
constexpr std::int32_t SalineOnId = 19;
constexpr std::int32_t WorkflowOnId = 34;
constexpr std::int32_t SalineStep = 6;
constexpr int NoPrefixIndex = 8;
constexpr COLORREF SeparatorColour = 0xDFDFDF;

template <unsigned N>
constexpr MOX::IdGetter Host4EC14960 = MsgIdClass<&HostMsgGUID_4EC14960, N>::GetMsgId;

}  // namespace

DEFINE_RESPONSE_TABLE1(TavrinSalineCalGraphView, TavrinGraphViewBase)
EV_WM_SIZE,
EV_EN_CHANGE(TavrinSalineCalGraphView::VpEditId, OnVpTyped),
EV_COMMAND(TavrinSalineCalGraphView::ApplyButtonId, CmApply),
EV_COMMAND(TavrinSalineCalGraphView::EnableBoxId, CmEnable),
EV_WM_CTLCOLORBTN,
EV_WM_CTLCOLORSTATIC,
END_RESPONSE_TABLE;

MOX::MOXEventTable& TavrinSalineCalGraphView::GetEventTable()
{
    // The first two messages just trigger a refresh, so a plain method will do. A model change
    // carries data, and its entry unpacks the payload itself before calling OnModelChanged.
    static MOX::MOXEventTable table{
        MOX::OnObserverEvent(Host4EC14960<15>, &V::UpdateControlStates),
        MOX::OnObserverEvent(Host4EC14960<16>, &V::UpdateControlStates),
        MOX::EventEntry{MOX::EventKind::ObserverEvent, 0,
                        MsgIdClass<&TavrinDocumentGUID, MessageIndex::ModelChanged>::GetMsgId, nullptr,
                        [](MOXEventHandlerBase& object, const MOX::EventCall& call) -> HRESULT {
                            // The payload is dereferenced below, so a message without one is
                            // rejected here.
                            if (call.payload == nullptr) return E_POINTER;
                            MOX::detail::OwnerOf<V>(object).OnModelChanged(
                                *static_cast<const ModelChangedData*>(call.payload));
                            return S_OK;
                        }},
    };
    return table;
}

// The scale given to m_vpScale is a starting value; BeforeRedraw replaces it whenever it finds a
// Vp.
TavrinSalineCalGraphView::TavrinSalineCalGraphView(OWL::TWindow* parent, IDocViewClass* viewClass,
                                                   IDocView2* docView, IUnknown* viewContext, OWL::TModule* module,
                                                   IDocView2*)
    : MOXEventTableOwner(parent, viewClass, docView, viewContext, module, ModuleText(139), ViewFlags, SalineKind),
      m_headerBand(MakeStatic(this, HeaderBandId)),
      m_controlBand(MakeStatic(this, ControlBandId)),
      m_separator(MakeStatic(this, SeparatorId)),
      m_applyButton(MakeButton(this, ApplyButtonId, 22939)),
      m_resultLabel(MakeStatic(this, ResultLabelId)),
      m_enableBox(MakeCheckBox(this, EnableBoxId, 22903)),
      m_appliedLabel(MakeStatic(this, AppliedLabelId)),
      m_vpEdit(MakeEdit(this, VpEditId)),
      m_unitLabel(std::make_unique<VSKControls::StaticTextErrorProvider>(this, L"")),
      m_vpScale(UnitPrefixScale(NoPrefixIndex))
{
    // Attr is read when the window is created, so the flat border in place of the sunken edge has
    // to be chosen here, before SetupWindow.
    m_vpEdit->Attr.Style |= WS_BORDER;
    m_vpEdit->Attr.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
}

// Defined after the includes above, where the control types that the smart pointers delete are
// complete.
TavrinSalineCalGraphView::~TavrinSalineCalGraphView() = default;

VSK::String TavrinSalineCalGraphView::GetViewName() { return ModuleText(139); }

bool TavrinSalineCalGraphView::GetRegression(double* intercept, double* slope, double* rSquared)
{
    TavrinData* data = GetLoopData();
    return data != nullptr && data->ComputeSalineRegression(intercept, slope, rSquared);
}

LONG TavrinSalineCalGraphView::GetXUnitSource()
{
    return GetDocument() != nullptr ? GetDocument()->GetVolumeChannel() : static_cast<LONG>(0x80000000);
}

VSK::String TavrinSalineCalGraphView::GetXAxisTitle() { return ModuleText(122); }

VSK::String TavrinSalineCalGraphView::GetXAxisShortName() { return ModuleText(162); }

VSK::String TavrinSalineCalGraphView::GetYAxisTitle() { return ModuleText(121); }

VSK::String TavrinSalineCalGraphView::GetYAxisShortName() { return ModuleText(178); }

VSK::String TavrinSalineCalGraphView::GetReadoutFormat() { return ModuleText(136); }

VSK::String TavrinSalineCalGraphView::GetHelpCaption() { return ModuleText(278); }

VSK::String TavrinSalineCalGraphView::GetHelpTopic()
{
    // IsWorkflowMode is true just when there is a document, so the pointer needs no further test.
    if (IsWorkflowMode()) return GetDocument()->GetWorkflowNames().GetStepImageName(SalineStep);
    return ModuleText(279);
}

// The factor between a volume as shown in the current unit and as stored: OnVpTyped multiplies by
// it and ShowAppliedVp divides. With a factor of 0.001, a typed 5 is stored as 0.005 and shown
// again as 5. Both must use the same factor or the value would drift with each edit.
double TavrinSalineCalGraphView::ShownMultiplier() const
{
    if (GetDocument() == nullptr) return 1.0;
    return UnitPrefixScale(GetVolumeChannelUnits(*GetDocument(), 1).GetPrefixIndex());
}

bool TavrinSalineCalGraphView::IsWorkflowMode() const
{
    return GetDocument() != nullptr && BoolSetting(GetWorkflowSetup().get(), WorkflowOnId);
}

LONG TavrinSalineCalGraphView::GetRegressionLineIndex() { return IsShowingLatestLoopsOnly() ? -1 : RegressionLine; }

GraphInsets TavrinSalineCalGraphView::GetGraphInsets()
{
    // The top and bottom strips match the 35 and 40 units that LayOutControls uses for its bands;
    // change them together or the graph will run under the controls.
    const int dpiY = VSK::GetWindowDpi(GetHandle()).second;
    GraphInsets insets;
    insets.top = ScaleToDpi(35, dpiY);
    insets.bottom = ScaleToDpi(40, dpiY);
    return insets;
}

bool TavrinSalineCalGraphView::GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax)
{
    TavrinData* data = GetLoopData();
    if (data == nullptr || !data->GetSalineDataBounds(yMin, yMax, xMin, xMax)) return false;
    // Without a crossing the bounds of the points stand as they are.
    if (!m_vpAvailable) return true;
    // Vp is a point of the identity line among the points, in their units.
    if (std::min(*xMin, *yMin) > m_vp) *xMin = *yMin = m_vp;
    if (std::max(*xMax, *yMax) < m_vp) *xMax = *yMax = m_vp;
    return true;
}

void TavrinSalineCalGraphView::RebuildSeries(MGraph1::Graph2DDrawer& drawer)
{
    // The base builds its own series first and the identity line is added to them.
    TavrinGraphViewBase::RebuildSeries(drawer);
    // The identity line is of use when it crosses the regression or runs parallel to it. Both
    // flags are false when there is no regression or only the latest loops are shown.
    if (!m_vpAvailable && !m_linesParallel) return;
    auto* plotter = new MGraph1::GlyphPlotter;
    // This view is its own data source: the plotter asks back through GetRegressionLine with the
    // IdentityLine key. The cast goes by way of FunctionGlyphPlotData to select that base's
    // PlotDataBase.
    plotter->SetData(static_cast<MGraph1::PlotDataBase*>(static_cast<MGraph1::FunctionGlyphPlotData*>(this)),
                     IdentityLine, false);
    plotter->SetPenStyle(PS_DOT);
    plotter->SetColour(IdentityColour);
    drawer.AddPlotter(plotter, true);
}

bool TavrinSalineCalGraphView::GetRegressionLine(double xMin, double xMax, LONG key,
                                                 std::vector<MGraph1::GlyphRecord>& marks)
{
    if (key != IdentityLine) return TavrinGraphViewBase::GetRegressionLine(xMin, xMax, key, marks);
    MGraph1::GlyphRecord line;
    line.Kind = MGraph1::GlyphRecord::Segment;
    // On the identity line y equals x, so one division serves both coordinates. A range of 10 to
    // 50 with a scale of 2 gives the segment from (5, 5) to (25, 25).
    line.X = line.Y = xMin / GetXScale();
    line.X2 = line.Y2 = xMax / GetXScale();
    line.Colour = IdentityColour;
    marks.push_back(line);
    return true;
}

void TavrinSalineCalGraphView::SetupWindow()
{
    // The base comes first: the steps below need window handles and the view's font.
    TavrinGraphViewBase::SetupWindow();
    OWL::TFont* const font = ViewFont();
    // The controls are of different classes, so the list names the common base pointer type; it
    // could not be deduced from the braces.
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{
             m_applyButton.get(), m_resultLabel.get(), m_enableBox.get(), m_appliedLabel.get(), m_vpEdit.get(),
             m_unitLabel.get()})
        control->SetWindowFont(*font, false);
    m_appliedLabel->SetText(ModuleText(22904).CStr());
    VSKControls::EditChangeForwarder::Install(m_vpEdit->GetHandle());
    // From here on OnVpTyped and OnModelChanged do their work. Earlier notifications are dropped,
    // and the lines below read the model's state directly.
    m_setUp = true;
    // The calibration as the model holds it, until it changes.
    m_enableBox->SetCheck(BoolSetting(GetWorkflowModel().get(), SalineOnId) ? BST_CHECKED : BST_UNCHECKED);
    ShowAppliedVp();
    UpdateControlStates();
    const RECT client = GetClientRect();
    // Layout is last because it measures the texts set above.
    LayOutControls(client.right - client.left, client.bottom - client.top);
}

void TavrinSalineCalGraphView::BeforeRedraw(const VSK::Bitset&)
{
    // The text and layout changes below could lead back here; a nested call returns at once. The
    // guard must be cleared at the end, so an early return added in between would stop all later
    // updates.
    if (m_redrawGuard) return;
    m_redrawGuard = true;
    m_unitLabel->SetText(GetXUnitText().CStr());
    m_linesParallel = false;
    double intercept = 0.0, slope = 0.0, rSquared = 0.0;
    const bool latestOnly = IsShowingLatestLoopsOnly();
    // With only the latest loops shown no regression is asked for, and the short circuit leaves
    // the zeros above in place.
    if (latestOnly || !GetRegression(&intercept, &slope, &rSquared)) {
        m_vpAvailable = false;
    } else if (VSK::IsNearlyEqual(slope, 1.0)) {
        m_linesParallel = true;
        m_vpAvailable = false;
    } else {
        // The crossing solves x = intercept + slope * x. An intercept of 12 and a slope of 0.6
        // give 12 / (1 - 0.6) = 30.
        m_vp = VSK::IntersectIdentityLine(intercept, slope);
        // Stored with Vp so that CmApply scales the value by the unit it was found in.
        m_vpScale = ShownMultiplier();
        m_vpAvailable = true;
    }
    // Comes after the flags, since the Apply button depends on m_vpAvailable.
    UpdateControlStates();
    VSK::String result;
    if (!m_vpAvailable) {
        // The reasons are ranked: the latest-loops display first, then parallel lines, then a
        // failed regression.
        result = ModuleText(latestOnly ? 22929 : m_linesParallel ? 22900 : 22901);
    } else if (GetDocument() != nullptr) {
        const int prefix = GetVolumeChannelUnits(*GetDocument(), 1).GetPrefixIndex();
        const ScaledValue shown = ScaleByUnitPrefixes({m_vp, m_vpScale, m_vpDivisor}, prefix, NoPrefixIndex);
        VSK::String text = ModuleText(22902);
        std::wstring format = text.CStr();
        const std::wstring value = FormatDouble(shown.value).CStr();
        const std::wstring unit = GetXUnitText().CStr();
        // Fills the first occurrence of each placeholder. The test for npos is needed because
        // replace would throw on it; a text without the placeholder is left as it is.
        if (const std::size_t at = format.find(L"%1"); at != std::wstring::npos) format.replace(at, 2, value);
        if (const std::size_t at = format.find(L"%2"); at != std::wstring::npos) format.replace(at, 2, unit);
        result = VSK::String(format);
    }
    m_resultLabel->SetText(result.CStr());
    // The new result text has another width, and the Apply button is placed after it, so the
    // controls are laid out again.
    const RECT client = GetClientRect();
    LayOutControls(client.right - client.left, client.bottom - client.top);
    m_redrawGuard = false;
}

void TavrinSalineCalGraphView::UpdateControlStates()
{
    // Model and host messages may arrive while there is no window to act on.
    if (GetHandle() == nullptr) return;
    const bool sampling = GetDocument() != nullptr && GetDocument()->IsSampling();
    const bool enabled = BoolSetting(GetWorkflowModel().get(), SalineOnId);
    const bool workflow = IsWorkflowMode();
    // Three conditions combine here. Sampling disables all the controls below, the Vp field also
    // needs the calibration to be on, and workflow mode hides them rather than disabling them.
    m_applyButton->EnableWindow(m_vpAvailable && !sampling);
    m_enableBox->EnableWindow(!sampling);
    for (OWL::TWindow* control :
         std::initializer_list<OWL::TWindow*>{m_appliedLabel.get(), m_vpEdit.get(), m_unitLabel.get()})
        control->EnableWindow(!sampling && enabled);
    // SW_SHOWNOACTIVATE shows a control without taking the focus from where the user is working.
    m_applyButton->ShowWindow(!workflow && m_vpAvailable ? SW_SHOWNOACTIVATE : SW_HIDE);
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{m_enableBox.get(), m_appliedLabel.get(),
                                                                        m_vpEdit.get(), m_unitLabel.get()})
        control->ShowWindow(workflow ? SW_HIDE : SW_SHOWNOACTIVATE);
}

void TavrinSalineCalGraphView::CmApply()
{
    ModelBaseNoTpl* saline = SettingsOf(GetWorkflowModel());
    // The channel check is last, so it is made just when there is a Vp to apply and a model to
    // take it.
    if (!m_vpAvailable || saline == nullptr || !CuvetteView::CheckChannelReady(*this)) return;
    m_unitLabel->SetText(GetXUnitText().CStr());
    // Vp and the switch are both set before the one Commit, so the calibration is not turned on
    // with the previous Vp.
    saline->SetDoubleSetting(AppliedVpId, m_vp / m_vpDivisor * m_vpScale);
    saline->SetBoolSetting(SalineOnId, true);
    saline->Commit();
}

void TavrinSalineCalGraphView::CmEnable()
{
    ModelBaseNoTpl* saline = SettingsOf(GetWorkflowModel());
    // A click handled during a redraw is ignored.
    if (m_redrawGuard || saline == nullptr) return;
    const bool checked = m_enableBox->IsChecked();
    if (checked && !CuvetteView::CheckChannelReady(*this)) {
        // The click has already ticked the box, so a refusal must take the tick back; the model is
        // left untouched.
        m_enableBox->Uncheck();
        return;
    }
    // OnVpTyped may store a NaN while the calibration is off. Turning it on with that would spoil
    // the volumes, so it starts from 0, which subtracts nothing. An existing number is kept.
    if (checked && std::isnan(DoubleSetting(saline, AppliedVpId))) saline->SetDoubleSetting(AppliedVpId, 0.0);
    saline->SetBoolSetting(SalineOnId, checked);
    saline->Commit();
}

void TavrinSalineCalGraphView::OnVpTyped()
{
    ModelBaseNoTpl* saline = SettingsOf(GetWorkflowModel());
    // The view's own writing of the model's Vp is no typing: it would store the text's rounding.
    if (m_editGuard || !m_setUp || saline == nullptr) return;
    // Held through the Commit below, so OnModelChanged does not rewrite the field while the user
    // is typing in it.
    m_editGuard = true;
    const double typed = ParseDouble(VSK::GetWindowTextString(m_vpEdit->GetHandle()));
    // A calibration in force is not given a Vp that is no number: it would take it from every
    // volume.
    const bool refused = std::isnan(typed) && BoolSetting(saline, SalineOnId);
    if (refused)
        m_unitLabel->SetError(true, VSK::String(L"Not a number"),
                              VSK::String(L"Type Vp as a number: the calibration keeps the Vp it applies until then."));
    else
        m_unitLabel->SetError(false, VSK::String(), VSK::String());
    if (!refused) {
        saline->SetDoubleSetting(AppliedVpId, typed * ShownMultiplier());
        saline->Commit();
    }
    m_editGuard = false;
}

void TavrinSalineCalGraphView::OnModelChanged(const ModelChangedData& change)
{
    // Changes of other models are ignored, as the ids below have their meaning in this model
    // alone.
    if (!m_setUp || change.model != GetWorkflowModel().get()) return;
    if (change.changed.test(SalineOnId))
        m_enableBox->SetCheck(BoolSetting(change.model, SalineOnId) ? BST_CHECKED : BST_UNCHECKED);
    // The guard is set while the user's own typing is being committed; rewriting then would
    // replace what was typed with its formatted value.
    if (change.changed.test(AppliedVpId) && !m_editGuard) ShowAppliedVp();
    // Runs for any change of this model, because the enabled state of the Vp controls follows the
    // calibration switch.
    UpdateControlStates();
}

void TavrinSalineCalGraphView::ShowAppliedVp()
{
    // The former guard is restored rather than cleared, so a call made within a guarded section
    // does not lift that guard. Setting the text raises a change notification at once, which
    // OnVpTyped drops while the guard is up.
    const bool guarded = m_editGuard;
    m_editGuard = true;
    SetWindowTextDouble(m_vpEdit->GetHandle(), DoubleSetting(GetWorkflowModel().get(), AppliedVpId) / ShownMultiplier());
    m_editGuard = guarded;
}

void TavrinSalineCalGraphView::EvSize(UINT sizeType, const SIZE& size)
{
    // The controls follow the help button, which the base places.
    TavrinGraphViewBase::EvSize(sizeType, size);
    // A size of zero both ways, as when minimized, would place the controls by negative offsets.
    if (size.cx != 0 || size.cy != 0) LayOutControls(size.cx, size.cy);
}

void TavrinSalineCalGraphView::LayOutControls(int width, int height)
{
    if (GetHandle() == nullptr || (width == 0 && height == 0)) return;
    const auto [dpiX, dpiY] = VSK::GetWindowDpi(GetHandle());
    const double sx = dpiX / 96.0;
    // The header is placed just when there is a result text to measure; before the first redraw it
    // has no width to build on.
    if (!GetDlgItemString(ResultLabelId).IsEmpty()) {
        const int band = ScaleToDpi(35, dpiY);
        const SIZE text = GetDlgItemTextExtent(ResultLabelId);
        m_resultLabel->MoveWindow(ScaleToDpi(65, dpiX), (band - text.cy) / 2, text.cx, text.cy, false);
        // The button starts 15 units after the text, which itself starts at 65. At 144 dpi sx is
        // 1.5, so a text 100 pixels wide puts the button at 100 + 97.5 + 22.5 = 220.
        m_applyButton->MoveWindow(static_cast<int>(text.cx + 65 * sx + 15 * sx), (band - ScaleToDpi(23, dpiY)) / 2,
                                  ScaleToDpi(64, dpiX), ScaleToDpi(23, dpiY), false);
        m_headerBand->MoveWindow(0, 0, width, band, false);
    }
    // The band fills the strip between the graph and the control row. At 96 dpi and a height of
    // 400 it runs from 360 to 373, and the separator takes pixel row 372.
    m_controlBand->MoveWindow(0, height - ScaleToDpi(40, dpiY), width, ScaleToDpi(40, dpiY) - ScaleToDpi(27, dpiY),
                              false);
    m_separator->MoveWindow(0, height - ScaleToDpi(27, dpiY) - 1, width, 1, false);
    const RECT help = GetHelpButton().GetWindowRect();
    // The row is built from left to right, each position resting on the measured width before it.
    // At 96 dpi, a help button of 20 and a box text of 100 give x1 = 35, a box of 117 and x2 =
    // 167; a label of 60 then puts the edit field at 227 and the unit at 287.
    const int x1 = (help.right - help.left) + ScaleToDpi(15, dpiX);
    // The extra 17 units leave room for the check mark beside the text.
    const int boxWidth = GetDlgItemTextExtent(EnableBoxId).cx + ScaleToDpi(17, dpiX);
    m_enableBox->MoveWindow(x1, height - ScaleToDpi(23, dpiY), boxWidth, ScaleToDpi(20, dpiY), false);
    const int x2 = x1 + ScaleToDpi(15, dpiX) + boxWidth;
    const int labelWidth = GetDlgItemTextExtent(AppliedLabelId).cx;
    m_appliedLabel->MoveWindow(x2, height - ScaleToDpi(20, dpiY), labelWidth, ScaleToDpi(13, dpiY), false);
    const int x3 = x2 + labelWidth;
    m_vpEdit->MoveWindow(x3, height - ScaleToDpi(23, dpiY), ScaleToDpi(55, dpiX), ScaleToDpi(21, dpiY), false);
    m_unitLabel->MoveWindow(x3 + ScaleToDpi(5, dpiX) + ScaleToDpi(55, dpiX), height - ScaleToDpi(20, dpiY),
                            GetDlgItemTextExtent(UnitLabelId).cx, ScaleToDpi(13, dpiY), false);
}

HBRUSH TavrinSalineCalGraphView::EvCtlColorStatic(HDC dc, HWND control)
{
    // The returned brush paints the control's background. Stock brushes are used, so there is
    // nothing to create or delete per message.
    switch (GetDlgCtrlID(control)) {
    case ResultLabelId:
    case ApplyButtonId:
    case HeaderBandId:
    case ControlBandId:
        SetBkMode(dc, TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    case SeparatorId:
        SetBkMode(dc, TRANSPARENT);
        // DC_BRUSH paints with the colour set in the device context, so it has to be set before
        // the brush is returned.
        SetDCBrushColor(dc, SeparatorColour);
        return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    default: return TavrinGraphViewBase::EvCtlColorStatic(dc, control);
    }
}

// Routed to the same switch so that the Apply button gets the white background of the header it
// sits on.
HBRUSH TavrinSalineCalGraphView::EvCtlColorBtn(HDC dc, HWND control) { return EvCtlColorStatic(dc, control); }

}  // namespace Tavrin
