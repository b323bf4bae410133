/*
 * Lets the user calibrate alpha as the ratio of a base value to a reference value, entered either
 * as stroke volumes or as cardiac outputs. The chosen quantity decides which pair of model
 * settings the two edits work on. Changes in the combo box and the edits are written to the model
 * and published by NotifyModelChanged, and the pane's display is updated from the model in
 * OnModelChanged. While an edit is being handled, m_busy keeps that return path from rewriting the
 * text under the user's cursor.
 */
#include "workflow/steps/alpha_step.h"

#include <sstream>

#include "controls/quiet_edit.h"
#include "document/loopdata/loop_parameter_units.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "foundation/module_instance.h"
#include "foundation/number_format.h"
#include "foundation/window_text.h"
#include "platform/win32/controls.h"
#include "workflow/step_pane_layout.h"

namespace Tavrin {
namespace {

constexpr UINT StrokeVolumeText = 113;
constexpr UINT CardiacOutputText = 125;
constexpr UINT StrokeVolumeBaseLabel = 449;
constexpr UINT StrokeVolumeReferenceLabel = 450;
constexpr UINT CardiacOutputBaseLabel = 451;
constexpr UINT CardiacOutputReferenceLabel = 452;
// Loop parameters whose units the edits take.
constexpr std::int32_t CardiacOutputParameter = 2;
constexpr std::int32_t StrokeVolumeParameter = 3;

VSK::String Text(UINT id) { return VSK::String::ConstructFromResource(VSK::ModuleInstance(), id, true); }

int PositionOf(std::int32_t reference)
{
    // These positions must match the order in MakeReferenceChoices. The -1 for any other value
    // makes CB_SETCURSEL clear the selection.
    return reference == AlphaDlg::CardiacOutput ? 1 : reference == AlphaDlg::StrokeVolume ? 0 : -1;
}

}  // namespace

AlphaDlg::AlphaDlg(TavrinDocument* document) : StepDlgBase(document, ModelKind) {}

const StepPaneLists& AlphaDlg::PaneLists()
{
    static const StepPaneLists lists{};
    return lists;
}

void AlphaDlg::MakeReferenceChoices(std::vector<VSK::String>& choices)
{
    // The order is fixed: PositionOf and OnSelChange both take position 0 as stroke volume and 1
    // as cardiac output.
    choices = {Text(StrokeVolumeText), Text(CardiacOutputText)};
}

double AlphaDlg::ComputeAlpha(std::int32_t reference, double base, double referenceValue)
{
    // A reference value at or near zero counts as no result, so the division below cannot yield an
    // infinity from it.
    if ((reference != CardiacOutput && reference != StrokeVolume) || VSK::IsNearlyEqual(referenceValue, 0.0))
        return NoValueNaN;
    // Which blank or bad value made alpha blank or bad is kept in its bits.
    if (VSK::IsNaN(base)) return base;
    // The base is tested first, so when both values are NaN the result carries the bits of the
    // base.
    if (VSK::IsNaN(referenceValue)) return referenceValue;
    // A base of 60 over a reference value of 80 gives 0.75.
    return base / referenceValue;
}

std::int32_t AlphaDlg::Reference() const { return EnumSetting(GetModel(), ReferenceId, -1); }

LRESULT AlphaDlg::OnDone(WORD, WORD, HWND, BOOL&)
{
    OnDoneClicked(AppliedId);
    return 0;
}

LRESULT AlphaDlg::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    std::vector<VSK::String> choices;
    MakeReferenceChoices(choices);
    // The entries have to be in the combo box before ShowReference can select one by position, so
    // it is filled ahead of the base class's start.
    FillCombo(m_hWnd, GetDlgItem(ReferenceCombo), choices);
    SubclassQuietEdit(GetDlgItem(BaseEdit));
    SubclassQuietEdit(GetDlgItem(ReferenceEdit));
    return StepDlgBase::OnInitDialog(message, wParam, lParam, handled);
}

LRESULT AlphaDlg::OnSelChange(WORD, WORD, HWND combo, BOOL&)
{
    const auto position = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
    // Every position but 1 stores stroke volume.
    if (ModelBaseNoTpl* settings = GetSettings())
        settings->SetEnumSetting(ReferenceId, position == 1 ? CardiacOutput : StrokeVolume);
    NotifyModelChanged();
    return 0;
}

LRESULT AlphaDlg::OnEditChange(WORD, WORD id, HWND, BOOL&)
{
    ModelBaseNoTpl* settings = GetSettings();
    if (settings == nullptr) return 0;
    // The old value is put back at the end, not plain false, so a nested edit change does not lift
    // the guard of the outer one.
    const bool wasBusy = m_busy;
    m_busy = true;
    const double value = ParseDouble(VSK::GetWindowTextString(GetDlgItem(id)));
    const std::int32_t reference = Reference();
    // An emptied edit withdraws the applied calibration.
    if (IsNoValueNaN(value)) settings->SetBoolSetting(AppliedId, false);
    const bool strokeVolume = reference == StrokeVolume;
    if (id == BaseEdit) settings->SetDoubleSetting(strokeVolume ? BaseStrokeVolumeId : BaseCardiacOutputId, value);
    if (id == ReferenceEdit)
        settings->SetDoubleSetting(strokeVolume ? ReferenceStrokeVolumeId : ReferenceCardiacOutputId, value);
    // Only one edit has changed, so both operands are read from the settings and the other one
    // comes from the model. With a reference of 80, changing the base from 60 to 90 takes alpha
    // from 0.75 to 1.125.
    const double base = DoubleSetting(settings, strokeVolume ? BaseStrokeVolumeId : BaseCardiacOutputId);
    const double referenceValue =
        DoubleSetting(settings, strokeVolume ? ReferenceStrokeVolumeId : ReferenceCardiacOutputId);
    settings->SetDoubleSetting(AlphaId, ComputeAlpha(reference, base, referenceValue));
    // Value, alpha and the applied flag are published in one step after all are written, so that
    // no observer is sent a new value with the old alpha.
    NotifyModelChanged();
    m_busy = wasBusy;
    return 0;
}

void AlphaDlg::ShowReference(std::int32_t reference)
{
    ::SendMessageW(GetDlgItem(ReferenceCombo), CB_SETCURSEL, static_cast<WPARAM>(PositionOf(reference)), 0);
    const bool known = reference == CardiacOutput || reference == StrokeVolume;
    const bool strokeVolume = reference == StrokeVolume;
    const VSK::String baseLabel = known ? Text(strokeVolume ? StrokeVolumeBaseLabel : CardiacOutputBaseLabel) : VSK::String();
    const VSK::String referenceLabel =
        known ? Text(strokeVolume ? StrokeVolumeReferenceLabel : CardiacOutputReferenceLabel) : VSK::String();
    // Base and reference value share one unit, which leaves their ratio without any. It stays
    // empty when no quantity is chosen or there is no document.
    std::wstring unit;
    if (known && GetDocument() != nullptr)
        unit = GetLoopParameterUnits(GetDocument()->LoopData(),
                                     strokeVolume ? StrokeVolumeParameter : CardiacOutputParameter)
                   .GetText();
    SetDlgItemTextW(m_hWnd, BaseLabel, baseLabel.CStr());
    SetDlgItemTextW(m_hWnd, ReferenceLabel, referenceLabel.CStr());
    SetDlgItemTextW(m_hWnd, BaseUnit, unit.c_str());
    SetDlgItemTextW(m_hWnd, ReferenceUnit, unit.c_str());
}

void AlphaDlg::OnModelChanged(const SettingIdSet& changed)
{
    Model* model = GetModel();
    if (model == nullptr) return;
    if (changed.test(AppliedId))
        CheckDlgButton(StepDoneBoxId, BoolSetting(model, AppliedId) ? BST_CHECKED : BST_UNCHECKED);
    // The choice is read from the model even when its id is not in `changed`, because a change of
    // a value alone still needs to know which pair is on show.
    const std::int32_t reference = Reference();
    if (changed.test(ReferenceId)) ShowReference(reference);
    if (changed.test(AlphaId)) {
        const double alpha = DoubleSetting(model, AlphaId);
        std::wostringstream text;
        // A NaN of either kind leaves the text empty; 0.75 is shown as an equals sign followed by
        // the number.
        if (!VSK::IsNaN(alpha)) text << L"= " << alpha;
        SetDlgItemTextW(m_hWnd, AlphaText, text.str().c_str());
    }
    // The edit being typed in keeps its text.
    if (m_busy) return;
    // Without a chosen quantity there is no pair to show, and the edits keep their text.
    if (reference != StrokeVolume && reference != CardiacOutput) return;
    const bool strokeVolume = reference == StrokeVolume;
    const std::int32_t baseId = strokeVolume ? BaseStrokeVolumeId : BaseCardiacOutputId;
    const std::int32_t referenceId = strokeVolume ? ReferenceStrokeVolumeId : ReferenceCardiacOutputId;
    if (changed.test(static_cast<std::size_t>(baseId))) SetWindowTextDouble(GetDlgItem(BaseEdit), DoubleSetting(model, baseId));
    if (changed.test(static_cast<std::size_t>(referenceId)))
        SetWindowTextDouble(GetDlgItem(ReferenceEdit), DoubleSetting(model, referenceId));
}

}  // namespace Tavrin
