#include "settings/setup_dialogs.h"

#include <utility>

namespace Tavrin {
namespace {

TavrinSetupDialogMaker& SetupDialogMaker()
{
    static TavrinSetupDialogMaker maker;
    return maker;
}

WorkflowModeDlgMaker& WorkflowModeMaker()
{
    static WorkflowModeDlgMaker maker;
    return maker;
}

}  // namespace

void SetTavrinSetupDialogMaker(TavrinSetupDialogMaker maker) { SetupDialogMaker() = std::move(maker); }

void SetWorkflowModeDlgMaker(WorkflowModeDlgMaker maker) { WorkflowModeMaker() = std::move(maker); }

INT_PTR RunTavrinSetupDialog(HWND parent, TavrinDocument& document, std::shared_ptr<Model> setup,
                             std::shared_ptr<Model> tau)
{
    if (!SetupDialogMaker()) return DialogCannotRun;
    const std::unique_ptr<TavrinSetupDialog> dialog = SetupDialogMaker()(parent, document, 1, std::move(setup), std::move(tau));
    return dialog ? dialog->Execute() : DialogCannotRun;
}

INT_PTR RunWorkflowModeDlg(HWND parent, bool* enabled)
{
    if (!WorkflowModeMaker()) return DialogCannotRun;
    const std::unique_ptr<WorkflowModeDlg> dialog = WorkflowModeMaker()(enabled);
    return dialog ? dialog->DoModal(parent) : DialogCannotRun;
}

}  // namespace Tavrin
