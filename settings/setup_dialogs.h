#pragma once

// The modal dialogs that the document's commands and the views run: the settings dialog over
// copies of the set-up and tau models, the workflow-mode dialog over the workflow switch, and
// the Hemodynamics Table's column options over a copy of its settings model. Each is made by
// the maker set here; InstallSettingsDialogs sets the module's own (the module does so as it
// registers, with the channel calculation's dialog). While no maker is set, or it makes none,
// a dialog cannot run.

#include <functional>
#include <memory>

#include "platform/win32/windows_types.h"

namespace OWL {
class TWindow;
}

namespace Tavrin {

class Model;
class TableViewOptionsDialog;
class TavrinDocument;
class TavrinSetupDialog;
class WorkflowModeDlg;

// Dialog results.
inline constexpr INT_PTR DialogOk = 1;
inline constexpr INT_PTR DialogCancel = 2;
inline constexpr INT_PTR DialogCannotRun = -1;

// (parent, document, mode, set-up copy, tau copy).
using TavrinSetupDialogMaker = std::function<std::unique_ptr<TavrinSetupDialog>(
    OWL::TWindow*, TavrinDocument&, int, std::shared_ptr<Model>, std::shared_ptr<Model>)>;
// (the workflow switch the check box edits).
using WorkflowModeDlgMaker = std::function<std::unique_ptr<WorkflowModeDlg>(bool* enabled)>;
// (parent, the table settings copy, mode).
using TableViewOptionsDialogMaker =
    std::function<std::unique_ptr<TableViewOptionsDialog>(OWL::TWindow*, std::shared_ptr<Model>, int)>;

void SetTavrinSetupDialogMaker(TavrinSetupDialogMaker maker);
void SetWorkflowModeDlgMaker(WorkflowModeDlgMaker maker);
void SetTableViewOptionsDialogMaker(TableViewOptionsDialogMaker maker);
// The module's dialogs, and the channel calculation's.
void InstallSettingsDialogs();

// The dialog's result (DialogOk with the copy or switch edited, DialogCancel), DialogCannotRun
// while no maker is set, it makes none or its window cannot be made.
INT_PTR RunTavrinSetupDialog(HWND parent, TavrinDocument& document, std::shared_ptr<Model> setup,
                             std::shared_ptr<Model> tau);
INT_PTR RunWorkflowModeDlg(HWND parent, bool* enabled);
INT_PTR RunTableViewOptionsDialog(HWND parent, std::shared_ptr<Model> settings);

}  // namespace Tavrin
