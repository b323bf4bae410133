#include "app/module_dialogs.h"

#include "app/channel_table.h"
#include "app/command_enabler.h"
#include "app/hosted_view.h"
#include "app/hosted_workflow.h"
#include "app/macro_commands.h"
#include "app/module_views.h"
#include "app/workflow_steps.h"
#include "app/usage_error.h"
#include "host/tavrin_message_indices.h"
#include "platform/win32/common_controls.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "platform/win32/window_position.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/modal_loop.h"

#include <optional>
#include <stdexcept>

namespace app {

namespace {

constexpr const char* dialog_names[] = {"settings", "workflow-mode", "channel-calculation", "parallel-conductance"};

// The saline step of workflow type 1, its list's first row and its menu's Edit.
constexpr int WorkflowWithSaline = 1;
constexpr int SalineStep = 6;
constexpr int BolusList = 1100;
constexpr WPARAM EditCommand = 40008;
constexpr int WorkflowWidth = 360;
constexpr int WorkflowHeight = 720;

// Takes the first dialog's window once it is up and cancels it; anything else is cancelled too.
class DialogCapture {
public:
    standin::ModalHandler handler()
    {
        return [this](const standin::ModalLoop& loop) -> INT_PTR {
            if (loop.kind == standin::ModalKind::dialog && !image_) {
                standin::pump_messages();
                image_ = standin::window_image(loop.window);
            }
            return IDCANCEL;
        };
    }
    standin::Image take(const std::string& name)
    {
        if (!image_ || image_->pixels.empty())
            throw std::runtime_error("--dialog " + name + ": the dialog did not open");
        return *image_;
    }

private:
    std::optional<standin::Image> image_;
};

// Chooses the document's menu item as a user does, its enabler asked first.
void choose_item(const ModuleDocument& module, unsigned index, const char* path)
{
    ComPtr<IMOXCommandHandler> handler;
    if (FAILED(module.document()->QueryInterface(IID_IMOXCommandHandler,
                                                 reinterpret_cast<void**>(handler.ReleaseAndGetAddressOf()))))
        throw std::runtime_error("the module's document takes no commands");
    const ULONG id = document_message_id(index);
    CommandEnabler enabler(id);
    if (handler->QueryCommandEnable(id, &enabler) != S_OK || !enabler.enabled())
        throw std::runtime_error(std::string("'") + path + "' is disabled in this document");
    if (handler->FireCommand(id) != S_OK)
        throw std::runtime_error(std::string("the document did not take '") + path + "'");
}

// The saline step's Edit on the first row of its list, a row added from the analysis when the
// list has none.
void edit_first_parallel_conductance(const ModuleDocument& module, int dpi)
{
    prepare_workflow(module, WorkflowRequest{WorkflowWithSaline, SalineStep, {}});
    const HostedView view(*find_view_class("workflow").Get(), module, L"Parallel conductance",
                          WorkflowWidth * dpi / 96, WorkflowHeight * dpi / 96, dpi);
    run_host_loop();
    const HWND pane = workflow_pane(view.window(), *pane_index(WorkflowWithSaline, SalineStep));
    const HWND saline = pane != nullptr ? step_pane_of(pane) : nullptr;
    if (saline == nullptr)
        throw std::runtime_error("--dialog parallel-conductance: the saline step did not open");
    const HWND list = GetDlgItem(saline, BolusList);
    if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0) {
        send_call(module.document(), L"AddAnalyzedParallelConductance()");
        run_host_loop();
    }
    if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0)
        throw std::runtime_error("--dialog parallel-conductance: the analysis gives no parallel conductance to edit "
                                 "(the saline line needs two loops of different volumes)");
    RECT row{};
    row.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    POINT centre{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ClientToScreen(list, &centre);
    standin::click(standin::MouseButton::left, centre.x, centre.y);
    run_host_loop();
    SendMessageW(saline, WM_COMMAND, EditCommand, 0);
}

}  // namespace

std::string dialog_name_list()
{
    std::string list;
    for (const char* name : dialog_names)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

void check_dialog_name(const std::string& name)
{
    for (const char* known : dialog_names)
        if (name == known)
            return;
    throw UsageError("--dialog: no dialog is named '" + name + "'; give one of " + dialog_name_list());
}

standin::Image draw_module_dialog(const std::string& name, const ModuleDocument& module, const Arguments& arguments)
{
    DialogCapture capture;
    if (name == "channel-calculation") {
        const std::vector<std::string> names = arguments.values("--channel");
        if (names.size() != 1)
            throw UsageError("--dialog channel-calculation: name the channel's parameter with --channel NAME");
        const ComPtr<ITavrinLoopData> loops = module.loop_data();
        configure_channel(module, parameter_ids(*loops.Get(), names).front(), capture.handler());
        return capture.take(name);
    }
    standin::set_modal_handler(capture.handler());
    try {
        if (name == "parallel-conductance")
            edit_first_parallel_conductance(module, static_cast<int>(arguments.number("--dpi").value_or(96)));
        else if (name == "settings")
            choose_item(module, Tavrin::MessageIndex::OpenSettings, "Tavrin|Settings...");
        else
            choose_item(module, Tavrin::MessageIndex::WorkflowMode, "Tavrin|Workflow Mode...");
    } catch (...) {
        standin::set_modal_handler(nullptr);
        throw;
    }
    standin::set_modal_handler(nullptr);
    return capture.take(name);
}

}  // namespace app
