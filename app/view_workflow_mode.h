#pragma once

// The set-up's workflow mode as the views render draws want it: the Loop View draws its
// relations, and the saline and cuvette calibration views show their controls, only with the
// workflow off (the Loop View also in the workflow's analysis step).

#include "app/module_document.h"

#include <string>

namespace app {

// Turns the workflow mode off unless the document follows a workflow (on, of a type from 1 to
// 6), whose steps then decide its volume: turning it off would calibrate the volume anew, by
// the steps of no workflow, take back its saline and alpha steps and analyse its chosen saline
// bolus again, so the workflow stays on and the view shows as in that workflow. `word` names the
// request in an error, and in the warning of `command` for each volume calibration it took back
// (ClearedCalibrations). Whether the workflow is off afterwards.
bool leave_workflow_mode_for_view(const ModuleDocument& module, const std::string& word, const std::string& command);

}  // namespace app
