/*
 * Turns the workflow words of a command line into a checked request, stores it in the document's
 * settings and finds the pane windows of a view. A request is parsed first, then settled, which
 * fills in the workflow type when only a pane was named, and then prepared, which stores and
 * commits it. Settling must come before preparing, or the type it chooses would not be stored. The
 * remaining functions work on window handles and keep no state of their own.
 */
#include "app/hosted_workflow.h"

#include "app/analyzer_settings.h"
#include "app/arguments.h"
#include "app/settings_listing.h"
#include "app/usage_error.h"
#include "app/workflow_steps.h"

#include "kymora/hostobjects/application_object.h"
#include "platform/win32/timers.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"

#include <string>

namespace app {

namespace {

constexpr int first_pane_id = 113;
constexpr LONG WorkflowTypeId = 0;
constexpr LONG WorkflowModeId = 34;
constexpr LONG WorkflowViewKind = 9;
constexpr LONG CurrentStepId = 25;
// Longer than a pane's expanding or collapsing.
constexpr DWORD animation_milliseconds = 200;

bool is_dialog(HWND window)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    // "#32770" is the class name Windows gives to dialog windows.
    return std::wstring(name) == L"#32770";
}

}  // namespace

WorkflowRequest workflow_request(const Arguments& arguments)
{
    WorkflowRequest request;
    if (const auto type = arguments.value("--workflow-type")) {
        const std::optional<double> number = parse_number(*type);
        // The range is tested before the cast, so a large number never reaches it. "3" passes,
        // while "2.5" is cut to 2, differs from itself and is refused.
        if (!number || *number < 0 || *number > 6 || *number != static_cast<int>(*number))
            throw UsageError("--workflow-type: give a whole number from 0 (the workflow off) to 6");
        request.type = static_cast<int>(*number);
    }
    if (const auto name = arguments.value("--pane")) {
        const std::optional<int> step = step_of_pane(*name);
        if (!step)
            throw UsageError("--pane: no step pane is called '" + *name + "'; give one of " + pane_name_list());
        request.step = *step;
        // Checked here only when the type is given as well; otherwise settle_pane_type checks the
        // pane against the document's type.
        if (request.type && !pane_index(*request.type, *step))
            throw UsageError("--pane " + *name + ": workflow type " + std::to_string(*request.type) + " has no " +
                             *name + " step");
    }
    for (const std::string& word : arguments.values("--set"))
        request.changes.push_back(parse_setting_change(word));
    return request;
}

void settle_pane_type(WorkflowRequest& request, const ModuleDocument& module)
{
    // Without a pane there is nothing to settle, and a type given by the user is kept.
    if (!request.step || request.type)
        return;
    const int followed = followed_workflow_type(*settings_of(module).Get());
    // Outside 1 to 6 the document follows no type that could be drawn, so the first type that has
    // the step is taken instead of refusing.
    if (followed < 1 || followed > 6) {
        request.type = first_type_with_step(*request.step);
        return;
    }
    if (!pane_index(followed, *request.step)) {
        const std::string name(pane_of_step(*request.step));
        throw UsageError("--pane " + name + ": the document's workflow type " + std::to_string(followed) +
                         " has no " + name + " step (--workflow-type T draws another type)");
    }
    // From here on the type is handled as if it had been given, so prepare_workflow stores it too.
    request.type = followed;
}

// The document's settings as the request says, each model published.
void prepare_workflow(const ModuleDocument& module, const WorkflowRequest& request, const std::string& command)
{
    const ComPtr<ITavrinSettings> settings = settings_of(module);
    ClearedCalibrations cleared;
    if (request.type) {
        const std::string word = "--workflow-type " + std::to_string(*request.type);
        cleared.record(*settings.Get(), SetupKind, -1, word, [&] {
            // Type 3 stores "true" and "3", type 0 stores "false" and "0". Both go in before the
            // one commit, so mode and type are published together.
            store_setting(*settings.Get(), {word, SetupKind, WorkflowModeId, *request.type != 0 ? L"true" : L"false"});
            store_setting(*settings.Get(), {word, SetupKind, WorkflowTypeId, std::to_wstring(*request.type)});
            commit_settings(*settings.Get(), SetupKind, word);
        });
    }
    if (request.step) {
        const std::string word = "--pane " + std::string(pane_of_step(*request.step));
        // The step belongs to another kind of settings than the type, so it needs a commit of its
        // own.
        store_setting(*settings.Get(), {word, WorkflowViewKind, CurrentStepId, std::to_wstring(*request.step)});
        commit_settings(*settings.Get(), WorkflowViewKind, word);
    }
    // The --set changes come last, so they win where they name a setting stored above. They share
    // `cleared` with the type change.
    set_settings(*settings.Get(), request.changes, command, cleared);
}

HWND workflow_pane(HWND view, int index)
{
    // GetDlgItem looks only among direct children, and the panes lie one level deeper, so each
    // child of the view is asked in turn. Index 0 is control 113, index 2 is 115.
    for (HWND child = GetWindow(view, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (const HWND pane = GetDlgItem(child, first_pane_id + index))
            return pane;
    return nullptr;
}

HWND step_pane_of(HWND pane)
{
    for (HWND child = GetWindow(pane, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (is_dialog(child))
            return child;
    return nullptr;
}

POINT pane_header_point(HWND pane)
{
    RECT client{};
    GetClientRect(pane, &client);
    // Without a step pane the whole client area counts as header.
    int header = client.bottom;
    if (const HWND content = step_pane_of(pane)) {
        RECT rect{};
        GetWindowRect(content, &rect);
        // GetWindowRect gives screen coordinates, so the top edge is converted to the pane's own.
        // In a pane 300 wide whose step pane starts at 24, the point is 150, 12; with no step pane
        // and a height of 200 it is 150, 100.
        POINT top{rect.left, rect.top};
        ScreenToClient(pane, &top);
        header = top.y;
    }
    return {client.right / 2, header / 2};
}

void run_host_loop()
{
    kymora::hostobjects::ApplicationObject& application = *kymora::hostobjects::application_object();
    // Waiting messages are handled first, so that an animation they start is under way before the
    // clock moves past its end. The second pump after the move handles what the first one left in
    // the queue.
    application.pump();
    standin::advance_clock(animation_milliseconds);
    application.pump();
    application.pump();
}

}  // namespace app
