/*
 * Runs a pane whose two rows each pair a value sampled from the volume signal with an echo volume,
 * the chosen mode deciding which settings the rows stand for. The edits and both lists write
 * settings and then call NotifyModelChanged, while OnModelChanged carries settings back to the
 * controls, so the model holds the state and the controls mirror it. RowOf is the one mapping from
 * mode and row to setting ids, and both directions go through it. Sampling takes another path: it
 * sends the document a command with the row's index. AppliedId is cleared when a needed value is
 * missing or about to be sampled anew.
 */
#include "workflow/steps/volume_known_step.h"

#include <cmath>

#include "calibration/model_values.h"
#include "controls/quiet_edit.h"
#include "document/channel_lists.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "foundation/module_instance.h"
#include "foundation/number_format.h"
#include "foundation/window_text.h"
#include "platform/win32/controls.h"
#include "workflow/step_balloons.h"
#include "workflow/step_pane_layout.h"
#include "workflow/steps/sample_command.h"
#include "workflow/steps/step_done_box.h"
#include "workflow/unit_choices.h"
#include "workflow/unit_combo.h"
#include "workflow/unit_scaling.h"
#include "workflow/step_pane_parts.h"

namespace Tavrin {
namespace {

// The mode texts are looked up as this id plus the mode, 504 to 506, so they must stay consecutive
// and in mode order.
constexpr UINT FirstModeText = 504;
constexpr UINT EndSystolicLabel = 507;
constexpr UINT EndDiastolicLabel = 508;
constexpr UINT StrokeLabel = 509;
constexpr UINT NoVolumeSelectionTitle = 440;
constexpr UINT NoVolumeSelectionText = 441;
constexpr UINT NoLoopsTitle = 463;
constexpr UINT NoLoopsText = 464;
// Must agree with the cases of RowOf and with the run of mode texts, which ends just before
// EndSystolicLabel.
constexpr int ModeCount = 3;
constexpr int Edits[] = {VolumeKnownStep::FirstValueEdit, VolumeKnownStep::SecondValueEdit,
                         VolumeKnownStep::FirstVolumeEdit, VolumeKnownStep::SecondVolumeEdit};

VSK::String Text(UINT id) { return VSK::String::ConstructFromResource(VSK::ModuleInstance(), id, true); }

// Labels follow from the sampled setting rather than from the mode, so a change to RowOf relabels
// the rows without a second table to keep in step.
UINT LabelOf(std::int32_t sampledId)
{
    switch (sampledId) {
    case VolumeKnownStep::SampledEndSystolicId: return EndSystolicLabel;
    case VolumeKnownStep::SampledEndDiastolicId: return EndDiastolicLabel;
    case VolumeKnownStep::SampledStrokeId: return StrokeLabel;
    default: return 0;
    }
}

}  // namespace

VolumeKnownStep::VolumeKnownStep(TavrinDocument* document) : StepDlgBase(document, ModelKind) {}

// A row other than 0 counts as the second. Mode 1, row 1 gives the stroke pair, settings 67 and
// 70; mode 2, row 0 gives the end-diastolic pair, 66 and 69.
VolumeKnownStep::Row VolumeKnownStep::RowOf(std::int32_t mode, int row)
{
    const Row endSystolic{SampledEndSystolicId, EchoEndSystolicId};
    const Row endDiastolic{SampledEndDiastolicId, EchoEndDiastolicId};
    const Row stroke{SampledStrokeId, EchoStrokeId};
    switch (mode) {
    case 0: return row == 0 ? endSystolic : endDiastolic;
    case 1: return row == 0 ? endSystolic : stroke;
    case 2: return row == 0 ? endDiastolic : stroke;
    default: return {-1, -1};
    }
}

// The fallback of -1 lies outside the modes, so RowOf answers it with a row of -1 ids.
std::int32_t VolumeKnownStep::Mode() const { return EnumSetting(GetModel(), ModeId, -1); }

VSK::PrefixedUnit VolumeKnownStep::SignalUnit() const
{
    return GetDocument() != nullptr ? GetVolumeChannelUnits(*GetDocument(), 0) : VSK::PrefixedUnit();
}

VSK::PrefixedUnit VolumeKnownStep::VolumeUnit() const
{
    return GetModel() != nullptr ? UnitSetting(*GetModel(), VolumeUnitId) : VSK::PrefixedUnit();
}

LRESULT VolumeKnownStep::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    for (const int separator : {TwoPoint::UpperSeparator, TwoPoint::MiddleSeparator, TwoPoint::LowerSeparator})
        StretchToAnchor(separator);
    std::vector<VSK::String> modes;
    for (int mode = 0; mode < ModeCount; ++mode) modes.push_back(Text(FirstModeText + static_cast<UINT>(mode)));
    const HWND modeCombo = GetDlgItem(ModeCombo);
    FillCombo(m_hWnd, modeCombo, modes);
    // OnModeChange reads the mode from this item data, but OnModelChanged selects by position, so
    // each mode must also stay at the position equal to its number.
    for (int mode = 0; mode < ModeCount; ++mode)
        ::SendMessageW(modeCombo, CB_SETITEMDATA, static_cast<WPARAM>(mode), mode);
    FillUnitCombo(m_hWnd, VolumeUnitCombo, GetVolumeUnitChoices());
    for (const int edit : Edits) SubclassQuietEdit(GetDlgItem(edit));
    AddBitmapButton(AdjustDetectorSettingsId, DetectorSettingsBitmap);
    return StepDlgBase::OnInitDialog(message, wParam, lParam, handled);
}

// The message map sends EN_CHANGE here by code alone, whatever the control, so the id has to be
// sorted out in the handler.
LRESULT VolumeKnownStep::OnEditChange(WORD, WORD id, HWND, BOOL&)
{
    ModelBaseNoTpl* settings = GetSettings();
    if (settings == nullptr) return 0;
    const bool sampled = id == FirstValueEdit || id == SecondValueEdit;
    const bool echo = id == FirstVolumeEdit || id == SecondVolumeEdit;
    // An id that is neither first edit falls to row 1, even that of an unrelated edit; the sampled
    // and echo flags in the next test turn those away.
    const Row row = RowOf(Mode(), id == FirstValueEdit || id == FirstVolumeEdit ? 0 : 1);
    if ((!sampled && !echo) || row.sampledId < 0) return 0;
    const int wasTyped = m_typedEdit;
    // Set before the model is notified, so that OnModelChanged leaves this edit's text alone: a
    // typed "5." must not be rewritten under the caret.
    m_typedEdit = id;
    const double value = ParseDouble(VSK::GetWindowTextString(GetDlgItem(id)));
    // Text that gives no finite number withdraws the applied calibration, and the value is still
    // stored below, so the setting does not keep the number from before the edit.
    if (!std::isfinite(value)) ClearDone(*settings, AppliedId);
    // The two columns have separate units: sampled values use the channel's, echo volumes the one
    // chosen in the list.
    if (sampled)
        settings->SetDoubleSetting(row.sampledId, ToStoredUnit(value, SignalUnit()));
    else
        settings->SetDoubleSetting(row.echoId, ToStoredUnit(value, VolumeUnit()));
    NotifyModelChanged();
    // Put back rather than zeroed, so a nested call would return the mark to the outer one.
    m_typedEdit = wasTyped;
    return 0;
}

LRESULT VolumeKnownStep::OnDone(WORD, WORD, HWND, BOOL&)
{
    OnDoneClicked(AppliedId);
    return 0;
}

LRESULT VolumeKnownStep::OnOpenSettings(WORD, WORD, HWND, BOOL&)
{
    OpenSettings();
    return 0;
}

// The document measures the loops of the selection; a selection of one point has none.
LRESULT VolumeKnownStep::OnValueFromLoops(WORD, WORD id, HWND button, BOOL&)
{
    TavrinDocument* document = GetDocument();
    if (document == nullptr) return 0;
    if (!document->HasSelectionInOneBlock(document->GetVolumeChannel())) {
        ShowWarningBalloonRes(button, NoVolumeSelectionTitle, NoVolumeSelectionText);
        return 0;
    }
    // Both refusals come before anything is changed, so a click without usable loops leaves an
    // applied calibration standing.
    if (!document->HasRangeSelectionInOneBlock()) {
        ShowWarningBalloonRes(button, NoLoopsTitle, NoLoopsText);
        return 0;
    }
    if (ModelBaseNoTpl* settings = GetSettings()) ClearDone(*settings, AppliedId);
    NotifyModelChanged();
    // The index names the row, not the setting: 0 for the first button, 1 for the other, the only
    // two mapped here.
    SendSampleCommand<286>(*this, *document, id == FirstSampleButton ? 0 : 1);
    return 0;
}

// A mode whose values are not all there withdraws an applied calibration.
LRESULT VolumeKnownStep::OnModeChange(WORD, WORD, HWND combo, BOOL&)
{
    ModelBaseNoTpl* settings = GetSettings();
    const auto position = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives -1 when nothing is selected, and there is then no item data to read.
    if (settings == nullptr || position < 0) return 0;
    const auto mode = static_cast<std::int32_t>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(position), 0));
    settings->SetEnumSetting(ModeId, mode);
    // Going from mode 0 to 1 needs settings 65, 68, 67 and 70. If the stroke pair was never
    // filled, the calibration is withdrawn; if all four are finite, it stays applied.
    for (const int index : {0, 1}) {
        const Row row = RowOf(mode, index);
        if (!std::isfinite(DoubleSetting(settings, row.sampledId)) || !std::isfinite(DoubleSetting(settings, row.echoId)))
            ClearDone(*settings, AppliedId);
    }
    NotifyModelChanged();
    return 0;
}

// The echo volumes shown stay; they now mean the new unit.
LRESULT VolumeKnownStep::OnUnitChange(WORD, WORD, HWND, BOOL&)
{
    ModelBaseNoTpl* settings = GetSettings();
    const std::optional<VSK::PrefixedUnit> chosen = ChosenUnit(m_hWnd, VolumeUnitCombo, GetVolumeUnitChoices());
    if (settings == nullptr || !chosen) return 0;
    // The old factor has to be read before VolumeUnitId is overwritten below; afterwards both
    // factors would be the same and nothing would be rescaled.
    const double from = PrefixFactor(VolumeUnit());
    const double to = PrefixFactor(*chosen);
    // All three echo volumes are rescaled, including the one the current mode does not show, so
    // that it too keeps its number when a later mode brings it up.
    for (const std::int32_t id : {EchoEndSystolicId, EchoEndDiastolicId, EchoStrokeId})
        settings->SetDoubleSetting(id, Rescaled(DoubleSetting(settings, id), from, to));
    settings->SetTextSetting(VolumeUnitId, *chosen);
    NotifyModelChanged();
    return 0;
}

// Refreshes only what the changed ids call for; several may arrive together. The mode and units
// are read from the model and document, not from the lists, which may not show them yet.
void VolumeKnownStep::OnModelChanged(const SettingIdSet& changed)
{
    Model* model = GetModel();
    if (model == nullptr) return;
    if (changed.test(AppliedId))
        CheckDlgButton(StepDoneBoxId, BoolSetting(model, AppliedId) ? BST_CHECKED : BST_UNCHECKED);
    const std::int32_t mode = Mode();
    const Row rows[] = {RowOf(mode, 0), RowOf(mode, 1)};
    if (changed.test(ModeId)) {
        ::SendMessageW(GetDlgItem(ModeCombo), CB_SETCURSEL, static_cast<WPARAM>(mode >= 0 && mode < ModeCount ? mode : -1), 0);
        SetDlgItemTextW(m_hWnd, FirstRowLabel, Text(LabelOf(rows[0].sampledId)).CStr());
        SetDlgItemTextW(m_hWnd, SecondRowLabel, Text(LabelOf(rows[1].sampledId)).CStr());
    }
    const VSK::PrefixedUnit volume = VolumeUnit();
    if (changed.test(VolumeUnitId)) ShowUnit(m_hWnd, VolumeUnitCombo, SecondVolumeUnit, volume, GetVolumeUnitChoices());
    // This has to come before the edits: an id of -1 cast to size_t would be a huge index into the
    // changed set. The unit above is shown even without a mode.
    if (rows[0].sampledId < 0) return;
    const VSK::PrefixedUnit signal = SignalUnit();
    const bool modeChanged = changed.test(ModeId);
    const bool unitChanged = changed.test(VolumeUnitId);
    const int valueEdits[] = {FirstValueEdit, SecondValueEdit};
    const int volumeEdits[] = {FirstVolumeEdit, SecondVolumeEdit};
    // The model publishes once all four values are there, often from the edit being typed in:
    // the other edits must show what it publishes then.
    for (int index = 0; index < 2; ++index) {
        const Row& row = rows[index];
        // A mode change refreshes both rows even if no value changed, since the same edits now
        // stand for other settings.
        if (valueEdits[index] != m_typedEdit && (modeChanged || changed.test(static_cast<std::size_t>(row.sampledId))))
            SetWindowTextDouble(GetDlgItem(valueEdits[index]), ToShownUnit(DoubleSetting(model, row.sampledId), signal));
        // A new volume unit touches only this column; the sampled values are shown in the
        // channel's unit.
        if (volumeEdits[index] != m_typedEdit &&
            (modeChanged || unitChanged || changed.test(static_cast<std::size_t>(row.echoId))))
            SetWindowTextDouble(GetDlgItem(volumeEdits[index]), ToShownUnit(DoubleSetting(model, row.echoId), volume));
    }
}

}  // namespace Tavrin
