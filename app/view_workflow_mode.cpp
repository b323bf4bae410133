#include "app/view_workflow_mode.h"

#include "app/analyzer_settings.h"
#include "app/arguments.h"
#include "app/settings_calls.h"

namespace app {

namespace {

constexpr LONG WorkflowTypeId = 0;
constexpr LONG WorkflowModeId = 34;

std::string setting_text(ITavrinSettings& settings, LONG kind, LONG id)
{
    BSTR text = nullptr;
    if (FAILED(settings.GetSettingText(kind, id, &text))) {
        SysFreeString(text);
        return "";
    }
    return take(text);
}

}  // namespace

bool leave_workflow_mode_for_view(const ModuleDocument& module, const std::string& word)
{
    const ComPtr<ITavrinSettings> settings = settings_of(module);
    if (setting_text(*settings.Get(), SetupKind, WorkflowModeId) != "true")
        return true;
    if (parse_number(setting_text(*settings.Get(), SetupKind, WorkflowTypeId)).value_or(0) != 0)
        return false;
    store_setting(*settings.Get(), {word, SetupKind, WorkflowModeId, L"false"});
    commit_settings(*settings.Get(), SetupKind, word);
    return true;
}

}  // namespace app
