#pragma once

// The two modal dialogs the document's commands run: the settings dialog, which edits copies
// of the set-up and tau models, and the workflow-mode dialog, which edits the workflow switch.
// They are made by the makers given here, which the dialogs' library (or a test) sets; while
// none is set, a dialog cannot run.

#include <functional>
#include <memory>

#include "document/models/model.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

class TavrinDocument;

// Dialog results.
inline constexpr INT_PTR DialogOk = 1;
inline constexpr INT_PTR DialogCancel = 2;
inline constexpr INT_PTR DialogCannotRun = -1;

class TavrinSetupDialog {
public:
    virtual ~TavrinSetupDialog() = default;
    // Runs modally; DialogOk with the copies edited, DialogCancel, or DialogCannotRun.
    virtual INT_PTR Execute() = 0;
};

class WorkflowModeDlg {
public:
    virtual ~WorkflowModeDlg() = default;
    // Runs modally, editing the switch it was made with; DialogOk, DialogCancel or
    // DialogCannotRun.
    virtual INT_PTR DoModal(HWND parent) = 0;
};

// (parent, document, mode, set-up copy, tau copy).
using TavrinSetupDialogMaker = std::function<std::unique_ptr<TavrinSetupDialog>(
    HWND, TavrinDocument&, int, std::shared_ptr<Model>, std::shared_ptr<Model>)>;
// (the workflow switch the check box edits).
using WorkflowModeDlgMaker = std::function<std::unique_ptr<WorkflowModeDlg>(bool* enabled)>;

void SetTavrinSetupDialogMaker(TavrinSetupDialogMaker maker);
void SetWorkflowModeDlgMaker(WorkflowModeDlgMaker maker);

// The dialog's result, DialogCannotRun while no maker is set or it makes none.
INT_PTR RunTavrinSetupDialog(HWND parent, TavrinDocument& document, std::shared_ptr<Model> setup,
                             std::shared_ptr<Model> tau);
INT_PTR RunWorkflowModeDlg(HWND parent, bool* enabled);

}  // namespace Tavrin
