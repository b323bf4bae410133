#include "workflow/steps/conductance_step.h"

#include <vector>

#include "controls/quiet_edit.h"
#include "document/channel_lists.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/models/setting_values.h"
#include "foundation/number_format.h"
#include "foundation/window_text.h"
#include "platform/win32/controls.h"
#include "workflow/unit_choices.h"
#include "workflow/zozu/zozu_launcher.h"

namespace Tavrin {
namespace {

using namespace TwoPoint;

constexpr unsigned SetTavrinConductanceValueFromSelCommand = 274;
constexpr UINT NoSelectionTitle = 408;
constexpr UINT NoSelectionText = 409;
constexpr int Descriptions[] = {SoftwareText, EntryText};
constexpr int ArrowButtons[] = {FirstSampleButton, SecondSampleButton};
constexpr int SamplingButtons[] = {SamplingButton};
constexpr int SamplingLabels[] = {SamplingLabel};
constexpr int UnitLabels[] = {FirstUnit, SecondUnit};
constexpr std::pair<int, int> Anchors[] = {{FirstSampleButton, FirstSampled}, {SecondSampleButton, SecondSampled}};

}  // namespace

ConductanceStep::ConductanceStep(TavrinDocument* document)
    : StepDlgBase(document, ModelKind), m_dialogId(IsZOZUControlSoftwareInstalled() ? IDD : PlainDialog)
{
}

HWND ConductanceStep::Create(HWND parent) { return StartModeless(MAKEINTRESOURCEW(m_dialogId), parent, 0); }

const StepPaneLists& ConductanceStep::PaneLists()
{
    static const StepPaneLists lists{.descriptions = Descriptions,
                                     .arrowButtons = ArrowButtons,
                                     .samplingButtons = SamplingButtons,
                                     .samplingLabels = SamplingLabels,
                                     .volumeUnitLabels = UnitLabels,
                                     .anchors = Anchors};
    return lists;
}

double ConductanceStep::SampledFactor() const
{
    return GetDocument() != nullptr ? UnitFactor(GetVolumeChannelUnits(*GetDocument(), 0)) : 1.0;
}

VSK::PrefixedUnit ConductanceStep::KnownUnit() const
{
    VSK::PrefixedUnit* unit = nullptr;
    if (GetModel() != nullptr) GetModel()->GetTextSetting(UnitId, &unit);
    return unit != nullptr ? *unit : VSK::PrefixedUnit();
}

LRESULT ConductanceStep::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    const bool installed = IsZOZUControlSoftwareInstalled();
    StretchSeparators(m_hWnd, installed);
    if (installed) AddBitmapButton(LaunchButton, LaunchBitmap);
    std::vector<VSK::String> units;
    for (const VSK::PrefixedUnit& unit : GetConductanceUnitChoices()) units.emplace_back(unit.GetText().c_str());
    FillCombo(m_hWnd, GetDlgItem(UnitCombo), units);
    for (const int edit : {FirstSampled, SecondSampled, FirstKnown, SecondKnown}) SubclassQuietEdit(GetDlgItem(edit));
    return StepDlgBase::OnInitDialog(message, wParam, lParam, handled);
}

LRESULT ConductanceStep::OnEditChange(WORD, WORD id, HWND, BOOL& handled)
{
    ModelBaseNoTpl* settings = GetSettings();
    if (settings == nullptr || (id != FirstSampled && id != SecondSampled && id != FirstKnown && id != SecondKnown)) {
        handled = FALSE;
        return 0;
    }
    const bool outermost = !m_updatingFromEdit;
    m_updatingFromEdit = true;
    const double factor = SampledFactor();
    const double knownFactor = UnitFactor(KnownUnit());
    const double typed = ParseDouble(VSK::GetWindowTextString(GetDlgItem(id)));
    ClearDoneIfEmptied(*settings, DoneId, typed);
    switch (id) {
    case FirstSampled: settings->SetDoubleSetting(FirstSampledId, Scale(typed, factor)); break;
    case SecondSampled: settings->SetDoubleSetting(SecondSampledId, Scale(typed, factor)); break;
    case FirstKnown: settings->SetDoubleSetting(FirstKnownId, Scale(typed, knownFactor)); break;
    default: settings->SetDoubleSetting(SecondKnownId, Scale(typed, knownFactor)); break;
    }
    NotifyModelChanged();
    if (outermost) m_updatingFromEdit = false;
    return 0;
}

void ConductanceStep::OnModelChanged(const SettingIdSet& changed)
{
    Model* model = GetModel();
    if (model == nullptr) return;
    if (changed.test(DoneId)) CheckDlgButton(StepDoneBoxId, BoolSetting(model, DoneId) ? BST_CHECKED : BST_UNCHECKED);
    if (changed.test(UnitId)) {
        const VSK::PrefixedUnit unit = KnownUnit();
        SetDlgItemTextW(m_hWnd, SecondKnownUnit, unit.GetText().c_str());
        ::SendMessageW(GetDlgItem(UnitCombo), CB_SETCURSEL, static_cast<WPARAM>(FindConductanceUnitChoice(unit)), 0);
    }
    if (m_updatingFromEdit) return;
    const double factor = SampledFactor();
    const double knownFactor = UnitFactor(KnownUnit());
    const struct {
        std::int32_t id;
        int edit;
        double factor;
    } shown[] = {{FirstSampledId, FirstSampled, factor},
                 {SecondSampledId, SecondSampled, factor},
                 {FirstKnownId, FirstKnown, knownFactor},
                 {SecondKnownId, SecondKnown, knownFactor}};
    for (const auto& value : shown)
        if (changed.test(value.id))
            SetWindowTextDouble(GetDlgItem(value.edit), Scale(DoubleSetting(model, value.id), 1.0 / value.factor));
}

void ConductanceStep::OnWarningShown()
{
    SettingIdSet sampled;
    sampled.set(FirstSampledId);
    sampled.set(SecondSampledId);
    OnModelChanged(sampled);
}

LRESULT ConductanceStep::OnDone(WORD, WORD, HWND, BOOL&)
{
    OnDoneClicked(DoneId);
    return 0;
}

LRESULT ConductanceStep::OnLaunch(WORD, WORD, HWND, BOOL&)
{
    OpenControlSoftware(*this, GetDocument());
    return 0;
}

LRESULT ConductanceStep::OnSampleFromSelection(WORD, WORD id, HWND button, BOOL&)
{
    const LONG channel = GetDocument() != nullptr ? GetDocument()->GetVolumeChannel() : NoChannel;
    if (CanSample(GetDocument(), channel, button, NoSelectionTitle, NoSelectionText))
        SendSampleCommand<SetTavrinConductanceValueFromSelCommand>(*this, GetDocument(), id == FirstSampleButton ? 0 : 1);
    return 0;
}

LRESULT ConductanceStep::OnUnitChange(WORD, WORD, HWND, BOOL&)
{
    ModelBaseNoTpl* settings = GetSettings();
    const std::vector<VSK::PrefixedUnit> choices = GetConductanceUnitChoices();
    const auto position = static_cast<int>(::SendMessageW(GetDlgItem(UnitCombo), CB_GETCURSEL, 0, 0));
    if (settings == nullptr || position < 0 || position >= static_cast<int>(choices.size())) return 0;
    const double oldFactor = UnitFactor(KnownUnit());
    const double first = Scale(DoubleSetting(settings, FirstKnownId), 1.0 / oldFactor);
    const double second = Scale(DoubleSetting(settings, SecondKnownId), 1.0 / oldFactor);
    const VSK::PrefixedUnit& chosen = choices[static_cast<std::size_t>(position)];
    settings->SetTextSetting(UnitId, chosen);
    settings->SetDoubleSetting(FirstKnownId, Scale(first, UnitFactor(chosen)));
    settings->SetDoubleSetting(SecondKnownId, Scale(second, UnitFactor(chosen)));
    NotifyModelChanged();
    return 0;
}

}  // namespace Tavrin
