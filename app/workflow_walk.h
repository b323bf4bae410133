#pragma once

// A walk through the Workflow view: a script of what a user does in it, one action a line
// (docs/workflow.md), read whole before it is played, then played in the host's window as the
// user's mouse and keys.

#include "app/hosted_view.h"
#include "app/module_document.h"
#include "app/unapplied_calibrations.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace app {

struct WalkAction {
    enum class Kind { pane, select, click, enter, choose, key, wait, shot };

    int line = 0;            // from 1
    std::string source;      // the line as messages quote it, short and escaped
    Kind kind = Kind::wait;
    int step = 0;            // pane: its step
    double from = 0.0;       // select: seconds
    double to = 0.0;
    LONG control = 0;        // click, enter, choose, key
    std::wstring text;       // enter, choose
    int key = 0;             // key: its virtual key
    DWORD milliseconds = 0;  // wait
    std::string name;        // shot
};

// The actions of the script; UsageError "WALK:LINE: ..." for a line that does not read, a
// blank line and a line starting with '#' being none.
std::vector<WalkAction> read_walk(const std::filesystem::path& script);

// Plays each action in the view over the module's document. A shot is handed to `shot` with
// its name and picture. The calibrations whose applied flags an action took back, in any pane,
// are recorded in `cleared`, each told as "WALK:LINE `ACTION`". std::runtime_error
// "WALK:LINE: `ACTION`: ..." when what it acts on is absent or disabled, or when the action
// failed as WalkOutcome tells.
void play_walk(const std::vector<WalkAction>& actions, const std::string& script_name, const HostedView& view,
               const ModuleDocument& module,
               const std::function<void(const std::string& name, const standin::Image& picture)>& shot,
               ClearedCalibrations& cleared);

}  // namespace app
