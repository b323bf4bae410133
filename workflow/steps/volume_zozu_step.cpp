#include "workflow/steps/volume_zozu_step.h"

#include "calibration/model_values.h"
#include "controls/quiet_edit.h"
#include "document/channel_lists.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "foundation/number_format.h"
#include "foundation/window_text.h"
#include "platform/win32/controls.h"
#include "workflow/step_balloons.h"
#include "workflow/unit_choices.h"
#include "workflow/unit_scaling.h"
#include "workflow/zozu/zozu_launcher.h"

namespace Tavrin {
namespace {

constexpr unsigned SetTavrinVolumeValueFromSel = 283;
constexpr unsigned OpenZOZUControlSoftwareCommand = 284;
constexpr int ControlSoftwareBitmap = 137;
constexpr UINT NoVolumeSelectionTitle = 440;
constexpr UINT NoVolumeSelectionText = 441;
constexpr int Descriptions[] = {VolumeZOZUStep::Instructions, VolumeZOZUStep::EntryText};
constexpr int ArrowButtons[] = {VolumeZOZUStep::FirstSampleButton, VolumeZOZUStep::SecondSampleButton};
constexpr int SamplingButtons[] = {VolumeZOZUStep::SamplingButton};
constexpr int SamplingLabels[] = {VolumeZOZUStep::SamplingLabel};
constexpr int SignalUnitLabels[] = {VolumeZOZUStep::FirstValueUnit, VolumeZOZUStep::SecondValueUnit};
constexpr std::pair<int, int> Anchors[] = {{VolumeZOZUStep::FirstSampleButton, VolumeZOZUStep::FirstValueEdit},
                                           {VolumeZOZUStep::SecondSampleButton, VolumeZOZUStep::SecondValueEdit}};
constexpr int Edits[] = {VolumeZOZUStep::FirstValueEdit, VolumeZOZUStep::SecondValueEdit,
                         VolumeZOZUStep::FirstVolumeEdit, VolumeZOZUStep::SecondVolumeEdit};

}  // namespace

VolumeZOZUStep::VolumeZOZUStep(TavrinDocument* document)
    : StepDlgBase(document, ModelKind), m_templateId(IsZOZUControlSoftwareInstalled() ? IDD : WithoutSoftwareIDD)
{
}

HWND VolumeZOZUStep::Create(HWND parent, LPARAM parameter)
{
    return StartModeless(MAKEINTRESOURCEW(m_templateId), parent, parameter);
}

const StepPaneLists& VolumeZOZUStep::PaneLists()
{
    static const StepPaneLists lists{.descriptions = Descriptions,
                                     .arrowButtons = ArrowButtons,
                                     .samplingButtons = SamplingButtons,
                                     .samplingLabels = SamplingLabels,
                                     .volumeUnitLabels = SignalUnitLabels,
                                     .anchors = Anchors};
    return lists;
}

VSK::PrefixedUnit VolumeZOZUStep::SignalUnit() const
{
    return GetDocument() != nullptr ? GetVolumeChannelUnits(*GetDocument(), 0) : VSK::PrefixedUnit();
}

VSK::PrefixedUnit VolumeZOZUStep::VolumeUnit() const
{
    return GetModel() != nullptr ? UnitSetting(*GetModel(), VolumeUnitId) : VSK::PrefixedUnit();
}

LRESULT VolumeZOZUStep::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    const int anchor = IsZOZUControlSoftwareInstalled() ? Instructions : EntryText;
    for (const int separator : {UpperSeparator, MiddleSeparator, LowerSeparator}) StretchToAnchor(separator, anchor);
    const HWND combo = GetDlgItem(VolumeUnitCombo);
    for (const VSK::PrefixedUnit& unit : GetVolumeUnitChoices())
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit.GetText().c_str()));
    for (const int edit : Edits) SubclassQuietEdit(GetDlgItem(edit));
    if (IsZOZUControlSoftwareInstalled()) AddBitmapButton(LaunchButton, ControlSoftwareBitmap);
    return StepDlgBase::OnInitDialog(message, wParam, lParam, handled);
}

LRESULT VolumeZOZUStep::OnEditChange(WORD, WORD id, HWND, BOOL&)
{
    ModelBaseNoTpl* settings = GetSettings();
    if (settings == nullptr) return 0;
    const bool wasBusy = m_busy;
    m_busy = true;
    const VSK::PrefixedUnit signal = SignalUnit();
    const VSK::PrefixedUnit volume = VolumeUnit();
    const double value = ParseDouble(VSK::GetWindowTextString(GetDlgItem(id)));
    // An emptied edit withdraws the applied calibration.
    if (IsNoValueNaN(value)) settings->SetBoolSetting(AppliedId, false);
    switch (id) {
    case FirstValueEdit: settings->SetDoubleSetting(FirstValueId, ToStoredUnit(value, signal)); break;
    case SecondValueEdit: settings->SetDoubleSetting(SecondValueId, ToStoredUnit(value, signal)); break;
    case FirstVolumeEdit: settings->SetDoubleSetting(FirstVolumeId, ToStoredUnit(value, volume)); break;
    case SecondVolumeEdit: settings->SetDoubleSetting(SecondVolumeId, ToStoredUnit(value, volume)); break;
    default: break;
    }
    NotifyModelChanged();
    m_busy = wasBusy;
    return 0;
}

LRESULT VolumeZOZUStep::OnDone(WORD, WORD, HWND, BOOL&)
{
    OnDoneClicked(AppliedId);
    return 0;
}

LRESULT VolumeZOZUStep::OnLaunch(WORD, WORD, HWND, BOOL&)
{
    SendToDocument(VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, OpenZOZUControlSoftwareCommand>, 0>());
    return 0;
}

// The document takes the value from the selection; without one it is told here, and the
// command goes all the same.
LRESULT VolumeZOZUStep::OnValueFromSelection(WORD, WORD id, HWND button, BOOL&)
{
    TavrinDocument* document = GetDocument();
    if (document != nullptr && !document->HasSelectionInOneBlock(document->GetVolumeChannel()))
        ShowWarningBalloonRes(button, NoVolumeSelectionTitle, NoVolumeSelectionText);
    SendToDocument(VSK::MsgData1<MsgIdClass<&TavrinDocumentGUID, SetTavrinVolumeValueFromSel>, LONG, 0>(
        id == FirstSampleButton ? 0 : 1));
    return 0;
}

// The numbers shown stay; they now mean the new unit.
LRESULT VolumeZOZUStep::OnUnitChange(WORD, WORD, HWND, BOOL&)
{
    ModelBaseNoTpl* settings = GetSettings();
    if (settings == nullptr) return 0;
    const VSK::PrefixedUnit old = VolumeUnit();
    const double first = ToShownUnit(DoubleSetting(settings, FirstVolumeId), old);
    const double second = ToShownUnit(DoubleSetting(settings, SecondVolumeId), old);
    const auto position = static_cast<int>(::SendMessageW(GetDlgItem(VolumeUnitCombo), CB_GETCURSEL, 0, 0));
    const std::vector<VSK::PrefixedUnit> choices = GetVolumeUnitChoices();
    if (position < 0 || static_cast<std::size_t>(position) >= choices.size()) return 0;
    const VSK::PrefixedUnit& chosen = choices[static_cast<std::size_t>(position)];
    settings->SetTextSetting(VolumeUnitId, chosen);
    settings->SetDoubleSetting(FirstVolumeId, ToStoredUnit(first, chosen));
    settings->SetDoubleSetting(SecondVolumeId, ToStoredUnit(second, chosen));
    NotifyModelChanged();
    return 0;
}

void VolumeZOZUStep::OnModelChanged(const SettingIdSet& changed)
{
    Model* model = GetModel();
    if (model == nullptr) return;
    if (changed.test(AppliedId))
        CheckDlgButton(StepDoneBoxId, BoolSetting(model, AppliedId) ? BST_CHECKED : BST_UNCHECKED);
    const VSK::PrefixedUnit volume = VolumeUnit();
    if (changed.test(VolumeUnitId)) {
        SetDlgItemTextW(m_hWnd, SecondVolumeUnit, volume.GetText().c_str());
        ::SendMessageW(GetDlgItem(VolumeUnitCombo), CB_SETCURSEL, static_cast<WPARAM>(FindVolumeUnitChoice(volume)), 0);
    }
    // The edit being typed in keeps its text.
    if (m_busy) return;
    const VSK::PrefixedUnit signal = SignalUnit();
    const struct {
        std::int32_t id;
        int edit;
        const VSK::PrefixedUnit& unit;
    } shown[] = {{FirstValueId, FirstValueEdit, signal},
                 {SecondValueId, SecondValueEdit, signal},
                 {FirstVolumeId, FirstVolumeEdit, volume},
                 {SecondVolumeId, SecondVolumeEdit, volume}};
    for (const auto& s : shown)
        if (changed.test(static_cast<std::size_t>(s.id)))
            SetWindowTextDouble(GetDlgItem(s.edit), ToShownUnit(DoubleSetting(model, s.id), s.unit));
}

void VolumeZOZUStep::OnWarningShown()
{
    SettingIdSet sampled;
    sampled.set(FirstValueId);
    sampled.set(SecondValueId);
    OnModelChanged(sampled);
}

}  // namespace Tavrin
