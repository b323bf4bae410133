#pragma once

// The calibrations of the volume channel's signal, each by the model that holds it, and the
// workflow states in which the module's volume calibrator applies it: with the workflow off
// (set-up setting 1.34) the cuvette and saline steps, on with a type (1.0) from 1 to 6 the steps
// of that type, on with no type chosen none. The channel's own conversion applies in every state
// where no step turns the signal into volume.

#include "platform/win32/windows_types.h"

#include <span>
#include <string>

namespace app {

struct VolumeCalibrationStep {
    LONG kind;
    LONG applied_id;
    const char* name;
    // Bit t for workflow type t, bit 0 for the workflow off.
    unsigned workflows;
    // Those states in words: "workflows 1 and 5 and the workflow off".
    const char* which;
};

// Conductance, volume points, known volume, cuvette, rho, saline, alpha.
std::span<const VolumeCalibrationStep> volume_calibration_steps();
// The step of the model kind; null for a kind that holds none.
const VolumeCalibrationStep* volume_calibration_step(LONG kind);

// Whether the step applies with the workflow `on` and of type `type` (its type is not asked
// while it is off).
bool step_applies(const VolumeCalibrationStep& step, bool on, int type);
// "the workflow off", "workflow 2", "the workflow on with no type chosen".
std::string workflow_state_words(bool on, int type);

}  // namespace app
