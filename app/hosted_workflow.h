#pragma once

// The module's Workflow view as a user meets it in its window: its panes (the windows of control
// id 113 + index in the window that scrolls them), each pane's header, the step pane an open
// pane holds, and the host's message loop run as time passes.

#include "app/arguments.h"
#include "app/module_document.h"
#include "app/settings_calls.h"
#include "platform/win32/geometry.h"

#include <optional>
#include <vector>

namespace app {

// What the Workflow view is to show: its workflow type (--workflow-type T, set-up settings 1.34
// and 1.0), the step whose pane is open (--pane NAME, setting 9.25) and the settings of --set.
struct WorkflowRequest {
    std::optional<int> type;
    std::optional<int> step;
    std::vector<SettingChange> changes;
};

// The request of the options. UsageError for a type outside 0 to 6, an unknown pane, a type
// without the pane's step or a --set of another form.
WorkflowRequest workflow_request(const Arguments& arguments);
// A --pane without --workflow-type opens in the type the document follows (workflow on, of a
// type from 1 to 6), so that its steps show in their own states and units; in a document that
// follows none, in the first type that has the step. UsageError when the document's type has
// no such step.
void settle_pane_type(WorkflowRequest& request, const ModuleDocument& module);
// The document's settings as the request says, each model published (type, step, then the
// changes in order, told as set_settings tells them, "kymora COMMAND: warning: ...");
// std::runtime_error when the module refuses one.
void prepare_workflow(const ModuleDocument& module, const WorkflowRequest& request, const std::string& command);

// The pane of index `index`; null when the view has none.
HWND workflow_pane(HWND view, int index);
// The step pane the pane holds; null while it holds none.
HWND step_pane_of(HWND pane);
// The middle of the pane's header, in the pane's client coordinates.
POINT pane_header_point(HWND pane);
// The host's message loop (its application object's), the clock past the panes' animations,
// then the loop again.
void run_host_loop();

}  // namespace app
