/*
 * Shows a list of recorded saline values, averages the selected rows into the step's value, and
 * offers a newly analysed value for adding. The list control is given only a row count;
 * OnGetDispInfo supplies text and selection from the model on request. Selection travels from list
 * to model in OnItemChanged and back in OnModelChanged, with m_applyingSelection stopping the
 * echo. Adding, editing and deleting do not touch the records here: they are sent to the document
 * as commands, and the pane redraws when the model reports a change.
 */
#include "workflow/steps/saline_step.h"

#include <algorithm>
#include <cmath>

#include "document/channel_lists.h"
#include "document/loopdata/tavrin_data.h"
#include "document/measured_steps.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/format_stream.h"
#include "foundation/linking_utils.h"
#include "foundation/marker_nan.h"
#include "foundation/module_instance.h"
#include "foundation/number_format.h"
#include "foundation/numeric_utilities.h"
#include "platform/win32/common_controls.h"
#include "platform/win32/controls.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/menus.h"
#include "platform/win32/monitors.h"
#include "platform/win32/system_metrics.h"
#include "settings/edit_bolus_dlg.h"
#include "workflow/unit_scaling.h"
#include "workflow/step_pane_parts.h"

namespace Tavrin {
namespace {

constexpr unsigned AnalyzeTavrinNow = 257;
constexpr unsigned AddAnalyzedParallelConductance = 281;
constexpr unsigned RemoveParallelConductanceFromList = 282;
constexpr unsigned EditParallelConductanceInList = 285;
constexpr UINT ValueFormat = 456;
constexpr UINT AnalyzedFormat = 457;
constexpr UINT NothingToAdd = 458;
constexpr UINT RowFormat = 22946;
constexpr LONG BoldWeight = 700;
constexpr int AnalyzeNowBitmap = 135;
constexpr int SalineDescriptions[] = {SalineStep::Instructions, SalineStep::Hint};

// "%1 %2" texts of the string table: the value as the panes write numbers, then the unit.
std::wstring UnitValueText(UINT format, double value, const VSK::PrefixedUnit& unit)
{
    VSK::OFormatStringStream text(format);
    text << FormatDouble(value) << unit.GetText();
    return text.CStr();
}

}  // namespace

SalineStep::SalineStep(TavrinDocument* document) : StepDlgBase(document, ModelKind) {}

SalineStep::~SalineStep()
{
    // WM_SETFONT does not hand the font over to the heading control, so the step owns it and
    // deletes it.
    if (m_boldFont != nullptr) ::DeleteObject(m_boldFont);
}

const StepPaneLists& SalineStep::PaneLists()
{
    static const StepPaneLists lists{.descriptions = SalineDescriptions};
    return lists;
}

// The unit of volume channel 1, and the fallback of the two unit lookups below.
VSK::PrefixedUnit SalineStep::ShownUnit() const
{
    return GetDocument() != nullptr ? GetVolumeChannelUnits(*GetDocument(), 1) : VSK::PrefixedUnit();
}

VSK::PrefixedUnit SalineStep::ValueUnit() const
{
    ModelBaseNoTpl* settings = GetSettings();
    if (GetDocument() == nullptr || settings == nullptr) return ShownUnit();
    // Prefers the unit the value was measured in, which may differ from the one the channel shows
    // now.
    return GetDocument()->GetMeasuredSteps().MeasuredUnit(*settings).value_or(ShownUnit());
}

// Resolved for each row separately, so rows added under different units can each show their own.
VSK::PrefixedUnit SalineStep::RowUnit(std::size_t row, double value) const
{
    if (GetDocument() == nullptr) return ShownUnit();
    return GetDocument()->GetMeasuredSteps().SalineRowUnit(row, value).value_or(ShownUnit());
}

// Returns a copy, so callers may keep it while the model changes; the list is empty when there are
// no settings or no records.
std::vector<SettingRecord> SalineStep::Records() const
{
    std::vector<SettingRecord>* records = nullptr;
    if (ModelBaseNoTpl* settings = GetSettings()) settings->GetRecordListSetting(ListId, &records);
    return records != nullptr ? *records : std::vector<SettingRecord>{};
}

LRESULT SalineStep::OnDone(WORD, WORD, HWND, BOOL&)
{
    OnDoneClicked(AppliedId);
    return 0;
}

LRESULT SalineStep::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // The face comes from the system's icon title font, the height from the heading's present
    // font, and the weight is set to bold. The null test keeps a repeated initialisation from
    // leaking the first font.
    if (m_boldFont == nullptr) {
        LOGFONTW font{};
        ::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0);
        LOGFONTW current{};
        const auto headingFont = reinterpret_cast<HFONT>(SendDlgItemMessageW(m_hWnd, Heading, WM_GETFONT, 0, 0));
        // WM_GETFONT answers null for a control that uses the system font; the icon font's own
        // height then stays.
        if (headingFont != nullptr && ::GetObjectW(headingFont, sizeof current, &current) != 0)
            font.lfHeight = current.lfHeight;
        font.lfWeight = BoldWeight;
        m_boldFont = ::CreateFontIndirectW(&font);
    }
    SendDlgItemMessageW(m_hWnd, Heading, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont), TRUE);
    StretchToAnchor(UpperSeparator, List);
    StretchToAnchor(LowerSeparator, List);
    const HWND list = GetDlgItem(List);
    m_list.SubclassWindow(list);
    VSKLinkingUtils::UxThemeDLL::Instance().SetWindowTheme(list, L"Explorer", nullptr);
    // Passed as both mask and value, so other extended styles keep their state.
    const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
    // The column gets neither title nor width here; OnListSize gives it the width.
    LVCOLUMNW column{};
    column.mask = LVCF_SUBITEM;
    ::SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    AddBitmapButton(AnalyzeButton, AnalyzeNowBitmap);
    AddBitmapButton(AdjustDetectorSettingsId, DetectorSettingsBitmap);
    return StepDlgBase::OnInitDialog(message, wParam, lParam, handled);
}

// The one column fills the list; the list still lays out its rows for the new size.
LRESULT SalineStep::OnListSize(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    const HWND list = GetDlgItem(List);
    LVCOLUMNW column{};
    // The same mask serves the read and the write back, so only the width of the column changes.
    column.mask = LVCF_WIDTH;
    ::SendMessageW(list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    // For WM_SIZE the low word is the new client width: a list 240 pixels wide gets a column of
    // 240.
    column.cx = LOWORD(lParam);
    ::SendMessageW(list, LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    ::ShowScrollBar(list, SB_HORZ, FALSE);
    handled = FALSE;
    return 0;
}

void SalineStep::OnModelChanged(const SettingIdSet& changed)
{
    Model* model = GetModel();
    if (model == nullptr) return;
    if (changed.test(AppliedId))
        CheckDlgButton(StepDoneBoxId, BoolSetting(model, AppliedId) ? BST_CHECKED : BST_UNCHECKED);
    // NaN means no value and leaves the text blank; a number is converted to its unit before it is
    // formatted.
    if (changed.test(ValueId)) {
        const double value = DoubleSetting(model, ValueId);
        const VSK::PrefixedUnit unit = ValueUnit();
        SetDlgItemTextW(m_hWnd, ValueText,
                        VSK::IsNaN(value) ? L"" : UnitValueText(ValueFormat, ToShownUnit(value, unit), unit).c_str());
    }
    const std::vector<SettingRecord> records = Records();
    const HWND list = GetDlgItem(List);
    // The row count is set before the selection, because the loop below addresses rows by index
    // and they must exist by then.
    if (changed.test(ListId)) ::SendMessageW(list, LVM_SETITEMCOUNT, records.size(), 0);
    if (changed.test(SelectionId)) {
        const IdSet selected = IdSetSetting(model, SelectionId);
        // Each state change makes the list send an item-changed notice. Without the flag,
        // OnItemChanged would write the half-applied selection back to the model.
        m_applyingSelection = true;
        for (std::size_t row = 0; row < records.size(); ++row) {
            LVITEMW item{};
            // The mask names the selected bit for each row, so a state of 0 actively deselects
            // rows missing from the set.
            item.stateMask = LVIS_SELECTED;
            item.state = selected.count(static_cast<std::int32_t>(row)) != 0 ? LVIS_SELECTED : 0;
            ::SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
        }
        m_applyingSelection = false;
    }
}

void SalineStep::OnDocumentChanged(ULONG) { RefreshAnalyzedValue(); }

// Recomputed on each document change and not stored in the model. The value is the point where the
// fitted line crosses the identity line: y = 10 + 0.5x meets y = x at 20.
void SalineStep::RefreshAnalyzedValue()
{
    TavrinDocument* document = GetDocument();
    double intercept = 0.0, slope = 0.0, rSquared = 0.0;
    // The tests run in order, so no regression is attempted without a document or while the host
    // is busy. A slope near 1 is left out because such a line runs parallel to the identity and
    // has no usable crossing.
    const bool regressed = document != nullptr && !document->IsHostBusy() &&
                           document->LoopData().ComputeSalineRegression(&intercept, &slope, &rSquared) &&
                           !VSK::IsNearlyEqual(slope, 1.0);
    // The loops the line is fitted on are in the unit shown, and so is where it meets the identity.
    const double value = regressed ? VSK::IntersectIdentityLine(intercept, slope) : NoValueNaN;
    // One test covers both the missing value and a result that is not finite; it picks the text
    // and enables the add button together.
    const bool addable = std::isfinite(value);
    SetDlgItemTextW(m_hWnd, AnalyzedText,
                    addable ? UnitValueText(AnalyzedFormat, value, ShownUnit()).c_str()
                            : VSK::String::ConstructFromResource(VSK::ModuleInstance(), NothingToAdd, true).CStr());
    EnableDlgItem(AddButton, addable);
}

LRESULT SalineStep::OnOpenSettings(WORD, WORD, HWND, BOOL&)
{
    OpenSettings();
    return 0;
}

LRESULT SalineStep::OnAnalyzeNow(WORD, WORD, HWND, BOOL&)
{
    SendToDocument(VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, AnalyzeTavrinNow>, 0>());
    return 0;
}

LRESULT SalineStep::OnAdd(WORD, WORD, HWND, BOOL&)
{
    SendToDocument(VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, AddAnalyzedParallelConductance>, 0>());
    return 0;
}

// Finds the row that edit and delete act on. That is the focused row, which need not be selected;
// -1 means no row has the focus.
int SalineStep::FocusedRow() const
{
    const HWND list = ::GetDlgItem(m_hWnd, List);
    const auto count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        if (::SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_FOCUSED) != 0) return row;
    return -1;
}

LRESULT SalineStep::OnDelete(WORD, WORD, HWND, BOOL&)
{
    const int row = FocusedRow();
    // List rows count from 0 and the command counts from 1, so row 0 is sent as 1.
    if (row >= 0)
        SendToDocument(
            VSK::MsgData1<MsgIdClass<&TavrinDocumentGUID, RemoveParallelConductanceFromList>, LONG, 0>(row + 1));
    return 0;
}

LRESULT SalineStep::OnEdit(WORD, WORD, HWND, BOOL&)
{
    const int row = FocusedRow();
    const std::vector<SettingRecord> records = Records();
    // The list's row count and the model's records are separate, so the row is checked against the
    // records before it is used.
    if (row < 0 || static_cast<std::size_t>(row) >= records.size()) return 0;
    // A local copy that the dialog changes through the pointer; the record itself stays as it is,
    // and cancelling sends nothing.
    double value = records[static_cast<std::size_t>(row)].value;
    // Edited in the unit the row was added in; the command takes it in the one the channel shows.
    EditBolusDlg dialog(&value, RowUnit(static_cast<std::size_t>(row), value));
    if (dialog.DoModal(::GetActiveWindow()) != IDOK) return 0;
    SendToDocument(VSK::MsgData2<MsgIdClass<&TavrinDocumentGUID, EditParallelConductanceInList>, LONG, double, 0>(
        row + 1, ToShownUnit(value, ShownUnit())));
    return 0;
}

LRESULT SalineStep::OnContextMenu(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const HWND list = GetDlgItem(List);
    if (reinterpret_cast<HWND>(wParam) != list) return 0;
    // The signed macros matter here: a screen left of or above the primary one has negative
    // coordinates.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // From the keyboard: at the focused row's centre, or no menu without one.
    if (point.x == -1 && point.y == -1) {
        const int row = FocusedRow();
        if (row < 0) return 0;
        RECT bounds{};
        // LVM_GETITEMRECT reads from the left field which part of the row is wanted, so it must be
        // filled before the call.
        bounds.left = LVIR_BOUNDS;
        ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
        point = {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        ::ClientToScreen(list, &point);
    }
    // The hit test works in the list's client coordinates, while the menu needs screen
    // coordinates, so a converted copy is used.
    LVHITTESTINFO hit{};
    hit.pt = point;
    ::ScreenToClient(list, &hit.pt);
    const auto row = static_cast<int>(::SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // A point on no row leaves the focus where it is: -1 would focus every row.
    if (row >= 0) {
        // Moves the focus to the row under the pointer, because the edit and delete handlers look
        // up the focused row and not the clicked one.
        LVITEMW item{};
        item.state = LVIS_FOCUSED;
        item.stateMask = LVIS_FOCUSED;
        ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    // A loaded menu belongs to no window, so it is destroyed after tracking, and its submenu goes
    // with it. The user's choice reaches this pane as a WM_COMMAND message.
    const HMENU menu = ::LoadMenuW(VSK::ModuleInstance(), MAKEINTRESOURCEW(ListMenu));
    if (menu == nullptr) return 0;
    // Only a point on no monitor is moved, and only sideways: with a work area from 0 to 1920, an
    // x of 2000 becomes 1920.
    if (::MonitorFromPoint(point, MONITOR_DEFAULTTONULL) == nullptr) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (::GetMonitorInfoW(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &monitor))
            point.x = std::clamp(point.x, monitor.rcWork.left, monitor.rcWork.right);
    }
    ::TrackPopupMenuEx(::GetSubMenu(menu, 0), TPM_RIGHTBUTTON, point.x, point.y, m_hWnd, nullptr);
    ::DestroyMenu(menu);
    return 0;
}

LRESULT SalineStep::OnItemChanged(int, NMHDR*, BOOL&)
{
    ModelBaseNoTpl* settings = GetSettings();
    // Ignores changes that OnModelChanged makes itself; only the user's own selection is written
    // to the model.
    if (m_applyingSelection || settings == nullptr) return 0;
    const std::vector<SettingRecord> records = Records();
    const HWND list = GetDlgItem(List);
    const auto count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    IdSet selected;
    double sum = 0.0;
    int counted = 0;
    for (int row = 0; row < count; ++row) {
        if (::SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) == 0) continue;
        // The selection keeps each selected row, but only rows with a record enter the average.
        // Selected records of 2.0 and 4.0 give 3.0.
        selected.insert(row);
        if (static_cast<std::size_t>(row) < records.size()) {
            sum += records[static_cast<std::size_t>(row)].value;
            ++counted;
        }
    }
    // Selection and average are stored before the one notification, so listeners never see a new
    // selection with the old value.
    settings->SetIdSetSetting(SelectionId, selected);
    // Selected rows beyond the list count for nothing; without a value there is no average.
    settings->SetDoubleSetting(ValueId, counted > 0 ? sum / counted : NoValueNaN);
    NotifyModelChanged();
    return 0;
}

LRESULT SalineStep::OnGetDispInfo(int, NMHDR* header, BOOL&)
{
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    const int row = info->item.iItem;
    // The state is answered from the model's selection, so the list needs no copy of it.
    if ((info->item.mask & LVIF_STATE) != 0)
        info->item.state = IdSetSetting(GetModel(), SelectionId).count(row) != 0 ? LVIS_SELECTED : 0;
    if ((info->item.mask & LVIF_TEXT) != 0 && info->item.iSubItem == 0) {
        const std::vector<SettingRecord> records = Records();
        // The list may ask for a row the records no longer have; it then gets no text.
        if (row < 0 || static_cast<std::size_t>(row) >= records.size()) return 0;
        const double value = records[static_cast<std::size_t>(row)].value;
        const VSK::PrefixedUnit unit = RowUnit(static_cast<std::size_t>(row), value);
        // The list reads the text after this handler has returned, so the string must live in a
        // member; a local one would already be gone.
        m_rowTexts.resize(records.size());
        std::wstring& text = m_rowTexts[static_cast<std::size_t>(row)];
        text = UnitValueText(RowFormat, ToShownUnit(value, unit), unit);
        info->item.pszText = text.data();
    }
    return 0;
}

}  // namespace Tavrin
