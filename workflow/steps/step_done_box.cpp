/*
 * Decides whether a step may be marked done and stores the answer in the pane's model. A tick
 * passes through checks before and after the setting is stored, and the first refusal ends the
 * sequence with a balloon at the box. Removing the tick needs no check. Each stored change is
 * followed by a notification, so panes showing the setting can follow it.
 */
#include "workflow/steps/step_done_box.h"

#include "document/calibration_standing.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/window.h"
#include "workflow/step_balloons.h"
#include "workflow/step_dlg_model_handler.h"

namespace Tavrin {
namespace {

// Refused: the box is cleared and the model says why at it.
void Refuse(HWND pane, const IdStringPair& notice)
{
    CheckDlgButton(pane, StepDoneBoxId, BST_UNCHECKED);
    ShowBalloon(GetDlgItem(pane, StepDoneBoxId), notice);
}

}  // namespace

void OnDoneClicked(StepDlgModelHandler& handler, HWND pane, std::int32_t doneSetting)
{
    ModelBaseNoTpl* model = handler.GetSettings();
    if (model == nullptr) return;
    const bool checked = IsDlgButtonChecked(pane, StepDoneBoxId) == BST_CHECKED;
    if (checked) {
        IdStringPair invalid = model->CheckSettings();
        // The calibration is tested only when the model's own values pass, so a bad value is
        // reported before a binding problem.
        if (invalid.code == 0 && handler.GetDocument() != nullptr)
            invalid = WhyCalibrationCannotBind(*handler.GetDocument(), *model).value_or(IdStringPair::Empty());
        if (invalid.code != 0) {
            Refuse(pane, invalid);
            return;
        }
    }
    // The setting is stored and announced before the second round, because CheckSettings and
    // GetStatus are then asked about the model with the tick in it.
    model->SetBoolSetting(doneSetting, checked);
    handler.NotifyModelChanged();
    if (!checked) return;
    const IdStringPair invalid = model->CheckSettings();
    if (invalid.code != 0) {
        Refuse(pane, invalid);
        return;
    }
    // Code 0 means no refusal, and the tick stands.
    const IdStringPair refused = model->GetStatus();
    if (refused.code == 0) return;
    // The box follows the done setting the model publishes.
    ClearDone(*model, doneSetting);
    handler.NotifyModelChanged();
    ShowBalloon(GetDlgItem(pane, StepDoneBoxId), refused);
}

// The tests run left to right, so a locked or already clear setting is never written. The result
// is true only if the write itself reports success.
bool ClearDone(ModelBaseNoTpl& model, std::int32_t doneSetting)
{
    return !model.IsSettingLocked(doneSetting) && BoolSetting(&model, doneSetting) &&
           model.SetBoolSetting(doneSetting, false);
}

}  // namespace Tavrin
