/*
 * Switches the workflow mode off for a view, except when a typed workflow is followed, and prints
 * a warning on stderr for each calibration that this took back.
 */
#include "app/view_workflow_mode.h"

#include "app/analyzer_settings.h"
#include "app/settings_calls.h"

#include <cstdio>

namespace app {

namespace {

constexpr LONG WorkflowModeId = 34;

}  // namespace

bool leave_workflow_mode_for_view(const ModuleDocument& module, const std::string& word, const std::string& command)
{
    const ComPtr<ITavrinSettings> settings = settings_of(module);
    if (followed_workflow_type(*settings.Get()) != 0)
        return false;
    if (setting_text(*settings.Get(), SetupKind, WorkflowModeId) != "true")
        return true;
    ClearedCalibrations cleared;
    // The store and the commit both run inside record, so that it reads the applied flags before
    // the first and after the second.
    cleared.record(*settings.Get(), SetupKind, WorkflowModeId, word, [&] {
        store_setting(*settings.Get(), {word, SetupKind, WorkflowModeId, L"false"});
        commit_settings(*settings.Get(), SetupKind, word);
    });
    for (const std::string& warning : cleared.warnings(*settings.Get()))
        std::fprintf(stderr, "kymora %s: warning: %s\n", command.c_str(), warning.c_str());
    return true;
}

}  // namespace app
