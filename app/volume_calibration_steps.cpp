/*
 * Keeps the table that ties each volume calibration to its model kind, its applied flag and the
 * workflow states that use it, and answers lookups and state checks from it. The table is static,
 * so spans and pointers into it stay valid for the whole run.
 */
#include "app/volume_calibration_steps.h"

#include <algorithm>
#include <iterator>

namespace app {

namespace {

constexpr unsigned off = 1u << 0;

constexpr VolumeCalibrationStep steps[] = {
    {3, 12, "conductance", 1u << 1 | 1u << 5 | 1u << 6, "workflows 1, 5 and 6"},
    {11, 54, "volume", 1u << 2 | 1u << 4, "workflows 2 and 4"},
    {14, 71, "known-volume", 1u << 3, "workflow 3"},
    {5, 17, "cuvette", off | 1u << 1 | 1u << 5, "workflows 1 and 5 and the workflow off"},
    {19, 91, "rho", 1u << 6, "workflow 6"},
    {6, 19, "saline", off | 1u << 1 | 1u << 2 | 1u << 5 | 1u << 6, "workflows 1, 2, 5 and 6 and the workflow off"},
    {10, 43, "alpha", 1u << 1 | 1u << 2 | 1u << 5 | 1u << 6, "workflows 1, 2, 5 and 6"},
};

}  // namespace

std::span<const VolumeCalibrationStep> volume_calibration_steps() { return steps; }

const VolumeCalibrationStep* volume_calibration_step(LONG kind)
{
    const auto found = std::find_if(std::begin(steps), std::end(steps),
                                    [&](const VolumeCalibrationStep& step) { return step.kind == kind; });
    return found != std::end(steps) ? found : nullptr;
}

bool step_applies(const VolumeCalibrationStep& step, bool on, int type)
{
    if (!on) return (step.workflows & off) != 0;
    // The range check comes first because type 0 would otherwise read bit 0, which stands for the
    // workflow off. The saline mask is 1 + 2 + 4 + 32 + 64 = 103: type 2 gives 103 >> 2 = 25, odd,
    // so the step applies; type 3 gives 12, even, so it does not.
    return type >= 1 && type <= 6 && (step.workflows >> type & 1u) != 0;
}

std::string workflow_state_words(bool on, int type)
{
    if (!on) return "the workflow off";
    if (type == 0) return "the workflow on with no type chosen";
    return "workflow " + std::to_string(type);
}

}  // namespace app
