#pragma once

// The module's sampling controls as `kymora render --pane NAME` draws them, each alone: the
// settings dialog's preview window with its bars, and the host's sampling button of the
// workflow's sampling step. The recording is played through kymora's sampler, the host's
// sampling hardware, when sampling is asked for.

#include "app/module_document.h"
#include "platform/win32/standin_image.h"

#include <optional>
#include <string>
#include <string_view>

namespace app {

// "preview" and "sampling-control": the panes drawn here rather than a step's.
bool is_sampling_pane(std::string_view name);
// The sampling state --sampling asks for: 101 started, 102 paused (the preview) or stopped
// again (the sampling button); none without the option. UsageError for another value.
std::optional<long> sampling_request(const std::optional<std::string>& value);

// The host document's sampling hardware: its recording played again, in real time, through
// kymora's sampler.
void give_sampler(const ModuleDocument& module);

// The preview window of "Tavrin|Settings..." with its bars, the dialog then cancelled; with
// `sampling`, started (and paused for 102) from its sampling bar and the recording played.
// std::runtime_error when the dialog or its preview does not show.
standin::Image draw_preview_pane(const ModuleDocument& module, std::optional<long> sampling);
// The host's sampling button of the sampling step's pane in the Workflow view at `dpi`; with
// `sampling`, pressed (and pressed again for 102) as a user presses it. std::runtime_error when
// the pane or its button does not show.
standin::Image draw_sampling_control(const ModuleDocument& module, int dpi, std::optional<long> sampling);

}  // namespace app
