#pragma once

// The module's dialogs as `kymora render --dialog NAME` draws them: each opened as a user opens
// it, its window taken once it is up, then cancelled, so that the document keeps its settings.

#include "app/arguments.h"
#include "app/module_document.h"
#include "platform/win32/standin_image.h"

#include <string>

namespace app {

// Chooses the document's menu item of message `index` as a user does, its enabler asked first;
// std::runtime_error when it is disabled or not taken (`path` names it).
void choose_item(const ModuleDocument& module, unsigned index, const char* path);

// "settings, workflow-mode, channel-calculation, format-column, hemodynamics-options, copy-choice,
// parallel-conductance".
std::string dialog_name_list();
// UsageError for a name that is not one of them.
void check_dialog_name(const std::string& name);

// settings: "Tavrin|Settings...", workflow-mode: "Tavrin|Workflow Mode...", each after its
// enabler; channel-calculation: the "Tavrin" calculation configured for the parameter of
// --channel NAME; format-column: a double click on the title of column --column N of the
// Hemodynamics Table open at `dpi`; hemodynamics-options: the table's "Options..." button;
// copy-choice: what to copy, as Copy in the cuvette calibration view asks; parallel-conductance:
// the saline step's Edit on the first row of its list, in the Workflow view of type 1.
// std::runtime_error when the item is disabled or the dialog does not open.
standin::Image draw_module_dialog(const std::string& name, const ModuleDocument& module, const Arguments& arguments,
                                  int dpi);

}  // namespace app
