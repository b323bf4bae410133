/*
 * Captures two sampling controls as images by driving the real windows instead of drawing them
 * separately. One path answers the settings dialog from a modal handler and takes its preview
 * window, and the other hosts the workflow view and takes a button lying in one of its steps. On
 * both paths sampling is first started if asked for, simulated time is played, a second command or
 * press follows for 102, and the window is repainted and copied last. give_sampler equips the host
 * document with the sampler that this playing is meant for, so it belongs before either drawing
 * call that asks for sampling.
 */
#include "app/render_panes.h"

#include "app/hosted_view.h"
#include "app/hosted_workflow.h"
#include "app/module_dialogs.h"
#include "app/module_views.h"
#include "app/usage_error.h"
#include "app/workflow_steps.h"
#include "host/tavrin_message_indices.h"
#include "kymora/document.h"
#include "kymora/hostobjects/sampler.h"
#include "platform/win32/geometry.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "platform/win32/messages.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/painting.h"
#include "platform/win32/timers.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace app {

namespace {

// The settings dialog's preview window, and the commands of its sampling bar.
constexpr int PreviewWindowId = 12080;
constexpr WPARAM StartCommand = 101;
constexpr WPARAM PauseCommand = 102;
constexpr long SamplingStarted = 101;
constexpr long SamplingPaused = 102;
// The sampling step and the placeholder its host's sampling button lies over.
constexpr int SamplingStep = 4;
constexpr int SamplingButtonPlace = 1071;
constexpr int WorkflowWidth = 360;
constexpr int WorkflowHeight = 720;
// The sampler plays a block of ticks each period, as fast as the recording was made; a render
// lets it play half the first record, so that it still samples, and 4 s at most.
constexpr unsigned SamplerPeriod = 50;
constexpr double PlayedSeconds = 4;

// Length times tick period gives the first record's seconds: 1000 ticks of 0.002 s make 2 s, half
// of that is 1000 ms, and the loop runs 20 periods. A 20 s record is cut to 4 s, or 80 periods. An
// empty recording gives 0 and no time passes.
void play(const ModuleDocument& module)
{
    const kymora::Document& recording = module.recording();
    const double first = recording.record_count() > 0
                             ? static_cast<double>(recording.record(0).length()) * recording.record(0).tick_period()
                             : 0;
    const auto milliseconds = static_cast<DWORD>(1000 * std::min(PlayedSeconds, first / 2));
    for (DWORD played = 0; played < milliseconds; played += SamplerPeriod) {
        // The clock moves before the pump, so that timers falling due in this period can be
        // handled in the same round.
        standin::advance_clock(SamplerPeriod);
        standin::pump_messages();
    }
}

RECT rect_in(HWND window, HWND parent)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    // A null source window means screen coordinates, and the count of 2 converts the rectangle's
    // two corners as a pair of points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The preview's sampling bar: of its bars, the one in the strip above the data.
HWND sampling_bar(HWND preview)
{
    HWND bar = nullptr;
    // Walks the direct children and keeps the visible one with the smallest top edge. On a tie the
    // earlier child stays, and with no visible child the result is null.
    for (HWND child = GetWindow(preview, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && (bar == nullptr || rect_in(child, preview).top < rect_in(bar, preview).top))
            bar = child;
    return bar;
}

standin::Image picture(HWND window)
{
    // RDW_UPDATENOW paints the window and its children before the call returns, so the copy below
    // does not catch stale content.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    standin::pump_messages();
    return standin::window_image(window);
}

}  // namespace

bool is_sampling_pane(std::string_view name) { return name == "preview" || name == "sampling-control"; }

std::optional<long> sampling_request(const std::optional<std::string>& value)
{
    if (!value)
        return std::nullopt;
    if (*value == "101")
        return SamplingStarted;
    if (*value == "102")
        return SamplingPaused;
    throw UsageError("--sampling: give 101 (sampling) or 102 (paused)");
}

void give_sampler(const ModuleDocument& module)
{
    kymora::hostobjects::HostDocument& host = module.host_document();
    const kymora::Document& recording = module.recording();
    const double tick = recording.record_count() > 0 ? recording.record(0).tick_period() : 1.0;
    // Ticks per 50 ms period: a 0.002 s tick gives 25. A 0.2 s tick gives 0.25, which rounds to 0
    // and is raised to 1, so that a block is never empty.
    const auto block = std::max<std::int64_t>(1, std::llround(SamplerPeriod / 1000.0 / tick));
    host.set_sampler(new kymora::hostobjects::Sampler(host, module.shared_recording(), block, SamplerPeriod));
}

standin::Image draw_preview_pane(const ModuleDocument& module, std::optional<long> sampling)
{
    std::optional<standin::Image> image;
    std::string failure = "the settings dialog did not open";
    // The handler refers to this function's local variables, so it must be removed before the
    // function returns or throws.
    standin::set_modal_handler([&](const standin::ModalLoop& loop) -> INT_PTR {
        // A message box the preview shows (a start that failed) is answered.
        if (loop.kind != standin::ModalKind::dialog)
            return IDOK;
        if (image)
            return IDCANCEL;
        standin::pump_messages();
        const HWND preview = GetDlgItem(loop.window, PreviewWindowId);
        if (preview == nullptr) {
            failure = "the settings dialog shows no preview";
            return IDCANCEL;
        }
        if (sampling) {
            const HWND bar = sampling_bar(preview);
            // A sent message reaches even a disabled window, so the enabled state has to be tested
            // here.
            if (bar == nullptr || !IsWindowEnabled(bar)) {
                failure = "the preview's sampling bar is not there or disabled";
                return IDCANCEL;
            }
            SendMessageW(bar, WM_COMMAND, StartCommand, 0);
            play(module);
            if (*sampling == SamplingPaused)
                SendMessageW(bar, WM_COMMAND, PauseCommand, 0);
        }
        image = picture(preview);
        return IDCANCEL;
    });
    try {
        choose_item(module, Tavrin::MessageIndex::OpenSettings, "Tavrin|Settings...");
    } catch (...) {
        standin::set_modal_handler(nullptr);
        throw;
    }
    standin::set_modal_handler(nullptr);
    if (!image || image->pixels.empty())
        throw std::runtime_error("--pane preview: " + failure);
    return *image;
}

standin::Image draw_sampling_control(const ModuleDocument& module, int dpi, std::optional<long> sampling)
{
    const int type = *first_type_with_step(SamplingStep);
    prepare_workflow(module, WorkflowRequest{type, SamplingStep, {}}, "render");
    // Multiplying before dividing keeps the scale exact in integers: at 144 dpi the width is 360 *
    // 144 / 96 = 540, whereas 144 / 96 alone would truncate to 1.
    const HostedView view(*find_view_class("workflow").Get(), module, L"Sampling", WorkflowWidth * dpi / 96,
                          WorkflowHeight * dpi / 96, dpi);
    run_host_loop();
    const HWND pane = workflow_pane(view.window(), *pane_index(type, SamplingStep));
    const HWND step = pane != nullptr ? step_pane_of(pane) : nullptr;
    const HWND place = step != nullptr ? GetDlgItem(step, SamplingButtonPlace) : nullptr;
    if (place == nullptr)
        throw std::runtime_error("--pane sampling-control: the sampling step did not open");
    const RECT covered = rect_in(place, step);
    HWND button = nullptr;
    for (HWND child = GetWindow(step, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT rect = rect_in(child, step);
        // The button is recognised by covering exactly the placeholder's rectangle. The
        // placeholder itself would match too and is left out.
        if (child != place && IsWindowVisible(child) && EqualRect(&covered, &rect))
            button = child;
    }
    if (button == nullptr)
        throw std::runtime_error("--pane sampling-control: the sampling step shows no sampling button");
    // A user presses the button at its image, at the bar's left end; the button is wider than
    // the bar is high.
    const auto press = [button] {
        RECT rect{};
        GetWindowRect(button, &rect);
        // Half the height serves as the offset both ways: a button 24 high at (100, 200) is
        // clicked at (112, 212).
        const LONG half = (rect.bottom - rect.top) / 2;
        standin::click(standin::MouseButton::left, rect.left + half, rect.top + half);
        run_host_loop();
    };
    if (sampling) {
        press();
        play(module);
        if (*sampling == SamplingPaused)
            press();
    }
    return picture(button);
}

}  // namespace app
