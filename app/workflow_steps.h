#pragma once

// The steps of the module's guided workflow as the commands name them: each step's pane by a
// short name ("rho" for step 13), and the steps each workflow type shows, in the order of its
// panes (the Workflow view's pane of index i has control id 113 + i).

#include <optional>
#include <string>
#include <string_view>

namespace app {

// "setup" 1, "pressure" 2, ... "rho" 13.
std::optional<int> step_of_pane(std::string_view name);
std::string_view pane_of_step(int step);
// "setup, pressure, ..., rho"; with `indent`, broken into lines of at most 80 characters, each
// after the first starting with the indent.
std::string pane_name_list(std::string_view indent = {});
// The index of the step's pane in the type's view; none when the type has no such step. Type 0
// (the workflow off) and any type but 1 to 6 show the set-up step alone.
std::optional<int> pane_index(int workflow_type, int step);
// The first of the types 1 to 6 that has the step.
std::optional<int> first_type_with_step(int step);

}  // namespace app
