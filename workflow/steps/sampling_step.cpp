/*
 * Runs the sampling pane: start-up picks the instructions for the workflow type, and clicks go to
 * the settings window or to the done logic shared with other steps. The done setting is the one
 * model value it handles, and the box is set again whenever the model reports a change of it.
 */
#include "workflow/steps/sampling_step.h"

#include "document/models/setting_reads.h"
#include "document/workflow_names.h"
#include "platform/win32/controls.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

constexpr int SettingsBitmap = 138;
constexpr int SamplingDescriptions[] = {SamplingStep::Instructions};
constexpr int SamplingStepButtons[] = {SamplingStep::SamplingButton};
constexpr int SamplingStepLabels[] = {SamplingStep::SamplingLabel};

}  // namespace

SamplingStep::SamplingStep(TavrinDocument* document) : StepDlgBase(document, ModelKind) {}

const StepPaneLists& SamplingStep::PaneLists()
{
    // A function static, so the reference handed out stays valid after the call and is shared by
    // all panes of this class.
    static const StepPaneLists lists{.descriptions = SamplingDescriptions,
                                     .samplingButtons = SamplingStepButtons,
                                     .samplingLabels = SamplingStepLabels};
    return lists;
}

// Codes other than 1 and 2 share text 455. That includes 0, which is also what OnInitDialog passes
// when the pane has no document.
UINT SamplingStep::InstructionsOf(std::int32_t workflowType)
{
    switch (workflowType) {
    case 1: return 453;
    case 2: return 454;
    default: return 455;
    }
}

LRESULT SamplingStep::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    StretchToAnchor(UpperSeparator);
    StretchToAnchor(LowerSeparator);
    const std::int32_t type = GetDocument() != nullptr ? WorkflowNames(*GetDocument()).GetWorkflowType() : 0;
    SetDlgItemTextW(m_hWnd, Instructions, ModuleText(InstructionsOf(type)).CStr());
    AddBitmapButton(AdjustDetectorSettingsId, SettingsBitmap);
    // The pane's own texts, separators and button are prepared first, then the base class start-up
    // runs with them in place.
    return StepDlgBase::OnInitDialog(message, wParam, lParam, handled);
}

void SamplingStep::OnModelChanged(const SettingIdSet& changed)
{
    // Changes that do not include the done setting leave the box alone.
    if (changed.test(DoneId)) CheckDlgButton(StepDoneBoxId, BoolSetting(GetModel(), DoneId) ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT SamplingStep::OnAdjustSettings(WORD, WORD, HWND, BOOL&)
{
    OpenSettings();
    return 0;
}

LRESULT SamplingStep::OnDone(WORD, WORD, HWND, BOOL&)
{
    OnDoneClicked(DoneId);
    return 0;
}

}  // namespace Tavrin
