#include "app/module_dialogs.h"

#include "app/channel_table.h"
#include "app/command_enabler.h"
#include "app/hosted_view.h"
#include "app/module_views.h"
#include "app/usage_error.h"
#include "host/tavrin_message_indices.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/monitors.h"

#include <optional>
#include <stdexcept>

namespace app {

namespace {

constexpr const char* dialog_names[] = {"settings", "workflow-mode", "channel-calculation", "copy-choice"};
// The size the cuvette view is opened at for its copy dialog.
constexpr int CuvetteViewWidth = 800;
constexpr int CuvetteViewHeight = 600;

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
    if (name == "copy-choice") {
        // Copy in the cuvette calibration view asks what to copy.
        const ComPtr<IDocViewClass> cuvette = find_view_class("cuvette");
        const UINT dpi = standin::monitor_dpi();
        const HostedView view(*cuvette.Get(), module, L"", CuvetteViewWidth, CuvetteViewHeight, static_cast<int>(dpi));
        standin::set_modal_handler(capture.handler());
        const bool taken = view.fire(CopyCommand);
        standin::set_modal_handler(nullptr);
        if (!taken)
            throw std::runtime_error("--dialog copy-choice: the cuvette calibration view takes no Copy command");
        return capture.take(name);
    }
    standin::set_modal_handler(capture.handler());
    try {
        if (name == "settings")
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
