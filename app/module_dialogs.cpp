/*
 * Opens one of the module's dialogs by the steps a user would take and returns a picture of it.
 * draw_module_dialog picks the route by name: a document command, a click in a hosted view, or the
 * channel's configuration. Each route runs with a modal handler made by DialogCapture, which
 * pictures the first dialog and answers cancel, so that the opening call returns. The picture is
 * then handed out by take, which throws when no dialog came up. The handler points at a local
 * DialogCapture, so it must not stay installed after that object is gone.
 */
#include "app/module_dialogs.h"

#include "app/channel_table.h"
#include "app/command_enabler.h"
#include "app/hosted_view.h"
#include "app/hosted_workflow.h"
#include "app/macro_commands.h"
#include "app/module_views.h"
#include "app/usage_error.h"
#include "app/workflow_steps.h"
#include "host/tavrin_message_indices.h"
#include "platform/win32/common_controls.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "platform/win32/window_position.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/painting.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

namespace app {

namespace {

// draw_module_dialog sends a name it does not compare to open_from_table, which clicks Options for
// all but format-column. A name added here therefore needs its own branch there.
constexpr const char* dialog_names[] = {"settings",         "workflow-mode", "channel-calculation",
                                        "format-column",    "hemodynamics-options", "copy-choice",
                                        "parallel-conductance"};
// The table's "Options..." button.
constexpr int OptionsButton = 1001;
// The size the cuvette view is opened at for its copy dialog.
constexpr int CuvetteViewWidth = 800;
constexpr int CuvetteViewHeight = 600;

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
    // The returned function holds `this`, so the capture must stay in place for as long as the
    // handler is installed. A message box that comes first is cancelled without using up the
    // capture, and a second dialog does not replace the first picture.
    standin::ModalHandler handler()
    {
        return [this](const standin::ModalLoop& loop) -> INT_PTR {
            if (loop.kind == standin::ModalKind::dialog && !image_) {
                // Messages still waiting, painting among them, are handled first so that the
                // picture shows the dialog drawn.
                standin::pump_messages();
                image_ = standin::window_image(loop.window);
            }
            return IDCANCEL;
        };
    }
    standin::Image take(const std::string& name)
    {
        // A picture without pixels counts as no dialog.
        if (!image_ || image_->pixels.empty())
            throw std::runtime_error("--dialog " + name + ": the dialog did not open");
        return *image_;
    }

private:
    std::optional<standin::Image> image_;
};

// Column N of --column, from 1; 1 when not given.
int column_number(const Arguments& arguments)
{
    const std::optional<double> n = arguments.number("--column");
    // An empty number alone does not tell a missing option from an unreadable one; has() separates
    // the two.
    if (!n && arguments.has("--column"))
        throw UsageError("--column: give the column's number");
    if (!n)
        return 1;
    // The range is tested before the cast, because converting a double too large for int is
    // undefined. A fraction fails the last test: 2.5 becomes 2 and no longer equals itself.
    if (*n < 1 || *n > 1000 || *n != static_cast<double>(static_cast<int>(*n)))
        throw UsageError("--column: give the column's number, a whole number from 1");
    return static_cast<int>(*n);
}

// EnumChildWindows also goes into the children of children, so a caller that wants direct children
// must test GetParent itself.
std::vector<HWND> descendants(HWND parent)
{
    std::vector<HWND> found;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

RECT screen_rect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// The column titles of the table's upper grid: the widest of the grid's windows along its top.
HWND column_titles(HWND view)
{
    HWND grid = nullptr;
    // The grid with the smallest top edge wins; of two at the same height the first enumerated
    // stays.
    for (const HWND window : descendants(view)) {
        wchar_t name[32] = {};
        GetClassNameW(window, name, 32);
        if (std::wstring(name) == L"GridControl" &&
            (grid == nullptr || screen_rect(window).top < screen_rect(grid).top))
            grid = window;
    }
    if (grid == nullptr)
        throw std::runtime_error("--dialog format-column: the table shows no grid");
    HWND titles = nullptr;
    const LONG top = screen_rect(grid).top;
    for (const HWND window : descendants(grid)) {
        const RECT rect = screen_rect(window);
        // Only direct children starting at most one pixel below the grid's top qualify: with the
        // grid at 100, a window at 101 is kept and one at 102 is passed over.
        if (GetParent(window) != grid || rect.top > top + 1)
            continue;
        if (titles == nullptr || rect.right - rect.left > screen_rect(titles).right - screen_rect(titles).left)
            titles = window;
    }
    if (titles == nullptr)
        throw std::runtime_error("--dialog format-column: the table shows no column titles");
    return titles;
}

// Double-clicks the title of column `column` (from 1) as the table shows its titles.
void double_click_column_title(HWND view, int column)
{
    // The titles are located by the text they draw: a forced repaint is watched, and each
    // non-empty text drawn counts as one column.
    const HWND titles = column_titles(view);
    std::vector<standin::DrawnText> drawn;
    standin::set_text_watcher([&](const standin::DrawnText& text) {
        if (!text.text.empty())
            drawn.push_back(text);
    });
    // RDW_UPDATENOW paints before the call returns, so `drawn` is filled by the time the watcher,
    // which refers to it, is removed.
    RedrawWindow(titles, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    standin::set_text_watcher(nullptr);
    // The order of drawing need not be the order on screen, so the texts are sorted by left edge
    // before the column is used as an index.
    std::sort(drawn.begin(), drawn.end(),
              [](const standin::DrawnText& a, const standin::DrawnText& b) { return a.box.left < b.box.left; });
    if (static_cast<std::size_t>(column) > drawn.size())
        throw std::runtime_error("--dialog format-column: the table shows no column " + std::to_string(column) +
                                 " (it shows " + std::to_string(drawn.size()) + ")");
    // column_number gives at least 1, so the subtraction cannot wrap.
    const RECT& box = drawn[static_cast<std::size_t>(column) - 1].box;
    POINT point{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    ClientToScreen(titles, &point);
    // Two clicks on one point make the double click; the point was turned into screen coordinates
    // for them.
    standin::click(standin::MouseButton::left, point.x, point.y);
    standin::click(standin::MouseButton::left, point.x, point.y);
    standin::pump_messages();
}

// The Hemodynamics Table opened in the document, wide enough to show column `column`, and what
// a user does in it to open the dialog.
void open_from_table(const std::string& name, const ModuleDocument& module, const Arguments& arguments, int dpi)
{
    const ComPtr<IDocViewClass> table = find_view_class("table");
    const int column = name == "format-column" ? column_number(arguments) : 1;
    // Column 3 asks for 500 and gets the minimum of 800; column 10 asks for 1200, which at 144 dpi
    // becomes 1800 pixels. The cap of 8192 applies after scaling.
    const int width = std::min(std::max(800, 100 * (column + 2)) * dpi / 96, 8192);
    const std::wstring document = std::filesystem::path(arguments.positional()[0]).filename().wstring();
    const HostedView view(*table.Get(), module, document, width, 600 * dpi / 96, dpi);
    if (name == "format-column")
        double_click_column_title(view.window(), column);
    else if (!view.click(OptionsButton))
        throw std::runtime_error("--dialog hemodynamics-options: the table has no Options button");
}

// The saline step's Edit on the first row of its list, a row added from the analysis when the
// list has none.
void edit_first_parallel_conductance(const ModuleDocument& module, int dpi)
{
    // The document is put at the saline step before the view on it is opened, and the host's loop
    // runs before the pane is looked up.
    prepare_workflow(module, WorkflowRequest{WorkflowWithSaline, SalineStep, {}}, "render");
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
    // Counted again because the call may have added no row.
    if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0)
        throw std::runtime_error("--dialog parallel-conductance: the analysis gives no parallel conductance to edit "
                                 "(the saline line needs two loops of different volumes)");
    RECT row{};
    // LVM_GETITEMRECT reads from `left` which part of the row is wanted, then overwrites the whole
    // rectangle with the answer.
    row.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    POINT centre{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ClientToScreen(list, &centre);
    standin::click(standin::MouseButton::left, centre.x, centre.y);
    run_host_loop();
    // SendMessageW returns only when the command has been handled, so a dialog it opens modally
    // has already met the capture's handler.
    SendMessageW(saline, WM_COMMAND, EditCommand, 0);
}

}  // namespace

// Asks whether the command is enabled before firing it, as a menu does. `path` serves only the
// error messages, and any result but S_OK, S_FALSE included, counts as a refusal.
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

std::string dialog_name_list()
{
    std::string list;
    for (const char* name : dialog_names)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// draw_module_dialog does not refuse unknown names itself, so this has to run before it.
void check_dialog_name(const std::string& name)
{
    for (const char* known : dialog_names)
        if (name == known)
            return;
    throw UsageError("--dialog: no dialog is named '" + name + "'; give one of " + dialog_name_list());
}

standin::Image draw_module_dialog(const std::string& name, const ModuleDocument& module, const Arguments& arguments,
                                  int dpi)
{
    DialogCapture capture;
    if (name == "channel-calculation") {
        const std::vector<std::string> names = arguments.values("--channel");
        // One capture holds one picture, so exactly one channel is accepted.
        if (names.size() != 1)
            throw UsageError("--dialog channel-calculation: name the channel's parameter with --channel NAME");
        const ComPtr<ITavrinLoopData> loops = module.loop_data();
        configure_channel(module, parameter_ids(*loops.Get(), names).front(), capture.handler());
        return capture.take(name);
    }
    if (name == "copy-choice") {
        // Copy in the cuvette calibration view asks what to copy.
        const ComPtr<IDocViewClass> cuvette = find_view_class("cuvette");
        const HostedView view(*cuvette.Get(), module, L"", CuvetteViewWidth * dpi / 96, CuvetteViewHeight * dpi / 96,
                              dpi);
        // Installed only once the view is open, so a dialog raised while opening it cannot be
        // taken for the copy dialog.
        standin::set_modal_handler(capture.handler());
        const bool taken = view.fire(CopyCommand);
        // Removed before the result is tested, so that the throw below leaves no handler pointing
        // at the destroyed capture.
        standin::set_modal_handler(nullptr);
        if (!taken)
            throw std::runtime_error("--dialog copy-choice: the cuvette calibration view takes no Copy command");
        return capture.take(name);
    }
    standin::set_modal_handler(capture.handler());
    try {
        if (name == "parallel-conductance")
            edit_first_parallel_conductance(module, dpi);
        else if (name == "settings")
            choose_item(module, Tavrin::MessageIndex::OpenSettings, "Tavrin|Settings...");
        else if (name == "workflow-mode")
            choose_item(module, Tavrin::MessageIndex::WorkflowMode, "Tavrin|Workflow Mode...");
        else
            open_from_table(name, module, arguments, dpi);
    } catch (...) {
        // The capture is destroyed as the exception leaves, so the handler must go first.
        standin::set_modal_handler(nullptr);
        throw;
    }
    standin::set_modal_handler(nullptr);
    return capture.take(name);
}

}  // namespace app
