#include "workflow/steps/pressure_step.h"

#include "controls/quiet_edit.h"
#include "document/channel_lists.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/models/setting_values.h"
#include "foundation/number_format.h"
#include "foundation/window_text.h"
#include "platform/win32/controls.h"
#include "workflow/zozu/zozu_launcher.h"

namespace Tavrin {
namespace {

using namespace TwoPoint;

constexpr unsigned SetTavrinPressureValueFromSelCommand = 273;
constexpr UINT NoSelectionTitle = 406;
constexpr UINT NoSelectionText = 407;
constexpr int Descriptions[] = {SoftwareText, EntryText};
constexpr int ArrowButtons[] = {FirstSampleButton, SecondSampleButton};
constexpr int SamplingButtons[] = {SamplingButton};
constexpr int SamplingLabels[] = {SamplingLabel};
constexpr int UnitLabels[] = {FirstUnit, SecondUnit};
constexpr std::pair<int, int> Anchors[] = {{FirstSampleButton, FirstSampled}, {SecondSampleButton, SecondSampled}};

}  // namespace

PressureStep::PressureStep(TavrinDocument* document)
    : StepDlgBase(document, ModelKind), m_dialogId(IsZOZUControlSoftwareInstalled() ? IDD : PlainDialog)
{
}

HWND PressureStep::Create(HWND parent) { return StartModeless(MAKEINTRESOURCEW(m_dialogId), parent, 0); }

const StepPaneLists& PressureStep::PaneLists()
{
    static const StepPaneLists lists{.descriptions = Descriptions,
                                     .arrowButtons = ArrowButtons,
                                     .samplingButtons = SamplingButtons,
                                     .samplingLabels = SamplingLabels,
                                     .pressureUnitLabels = UnitLabels,
                                     .anchors = Anchors};
    return lists;
}

double PressureStep::SampledFactor() const
{
    return GetDocument() != nullptr ? UnitFactor(GetPressureChannelUnits(*GetDocument(), 0)) : 1.0;
}

LRESULT PressureStep::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    const bool installed = IsZOZUControlSoftwareInstalled();
    StretchSeparators(m_hWnd, installed);
    if (installed) {
        EnableDlgItem(LaunchButton, true);
        EnableDlgItem(LaunchLabel, true);
        AddBitmapButton(LaunchButton, LaunchBitmap);
    }
    for (const int edit : {FirstSampled, SecondSampled, FirstKnown, SecondKnown}) SubclassQuietEdit(GetDlgItem(edit));
    return StepDlgBase::OnInitDialog(message, wParam, lParam, handled);
}

LRESULT PressureStep::OnEditChange(WORD, WORD id, HWND, BOOL& handled)
{
    ModelBaseNoTpl* settings = GetSettings();
    if (settings == nullptr || (id != FirstSampled && id != SecondSampled && id != FirstKnown && id != SecondKnown)) {
        handled = FALSE;
        return 0;
    }
    const bool outermost = !m_updatingFromEdit;
    m_updatingFromEdit = true;
    const double factor = SampledFactor();
    const double typed = ParseDouble(VSK::GetWindowTextString(GetDlgItem(id)));
    ClearDoneIfEmptied(*settings, DoneId, typed);
    switch (id) {
    case FirstSampled: settings->SetDoubleSetting(FirstSampledId, Scale(typed, factor)); break;
    case SecondSampled: settings->SetDoubleSetting(SecondSampledId, Scale(typed, factor)); break;
    case FirstKnown: settings->SetDoubleSetting(FirstKnownId, typed); break;
    default: settings->SetDoubleSetting(SecondKnownId, typed); break;
    }
    NotifyModelChanged();
    if (outermost) m_updatingFromEdit = false;
    return 0;
}

void PressureStep::OnModelChanged(const SettingIdSet& changed)
{
    Model* model = GetModel();
    if (model == nullptr) return;
    if (changed.test(DoneId)) CheckDlgButton(StepDoneBoxId, BoolSetting(model, DoneId) ? BST_CHECKED : BST_UNCHECKED);
    if (m_updatingFromEdit) return;
    const double factor = SampledFactor();
    const struct {
        std::int32_t id;
        int edit;
        double factor;
    } shown[] = {{FirstSampledId, FirstSampled, factor},
                 {SecondSampledId, SecondSampled, factor},
                 {FirstKnownId, FirstKnown, 1.0},
                 {SecondKnownId, SecondKnown, 1.0}};
    for (const auto& value : shown)
        if (changed.test(value.id))
            SetWindowTextDouble(GetDlgItem(value.edit), Scale(DoubleSetting(model, value.id), 1.0 / value.factor));
}

void PressureStep::OnWarningShown()
{
    SettingIdSet sampled;
    sampled.set(FirstSampledId);
    sampled.set(SecondSampledId);
    OnModelChanged(sampled);
}

LRESULT PressureStep::OnDone(WORD, WORD, HWND, BOOL&)
{
    OnDoneClicked(DoneId);
    return 0;
}

LRESULT PressureStep::OnLaunch(WORD, WORD, HWND, BOOL&)
{
    OpenControlSoftware(*this, GetDocument());
    return 0;
}

LRESULT PressureStep::OnSampleFromSelection(WORD, WORD id, HWND button, BOOL&)
{
    const LONG channel = GetDocument() != nullptr ? GetDocument()->GetPressureChannel() : NoChannel;
    if (CanSample(GetDocument(), channel, button, NoSelectionTitle, NoSelectionText))
        SendSampleCommand<SetTavrinPressureValueFromSelCommand>(*this, GetDocument(), id == FirstSampleButton ? 0 : 1);
    return 0;
}

}  // namespace Tavrin
