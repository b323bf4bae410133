#pragma once

#include "simulator/simulation.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace simulator {

// How a catheter and its amplifier turn the ventricle into volts, every volume in the
// recording's volume unit (µL, or mL for the human preset):
//   P = pressure_slope · u1 + pressure_offset                (u1: ch1 volts)
//   apparent = alpha · V + parallel_volume                   (what conductance sees)
//   apparent = cuvette_slope · G + cuvette_intercept         (G in mS)
//   G = conductance_slope · u2 + conductance_offset          (u2: ch2 volts)
struct RawChain {
    double pressure_slope = 100.0;     // mmHg/V
    double pressure_offset = -5.0;     // mmHg
    double alpha = 0.7;
    double parallel_volume = 12.0;     // volume unit
    double cuvette_slope = 25.0;       // volume unit per mS
    double cuvette_intercept = -10.0;  // volume unit
    double conductance_slope = 2.0;    // mS/V
    double conductance_offset = 0.4;   // mS

    double pressure_volts(double pressure) const;
    double apparent_volume(double volume, double bolus_factor) const;
    double volume_volts(double apparent) const;
    // The apparent volume that conductance G (mS) stands for.
    double cuvette_volume(double conductance) const;
};

// A hypertonic saline bolus: α·V is multiplied by 1 + (peak − 1)·½·(1 − cos(2π·(t − from)/(to − from)))
// between `from` and `to` (s), by 1 elsewhere.
struct SalineBolus {
    double from = 0.0;
    double to = 0.0;
    double peak = 1.0;

    double factor(double t) const;
};

// Two plateaus of the calibration record, each `seconds` long: one known pressure on ch1 and
// one known conductance on ch2 (the volume that conductance stands for by the cuvette line).
struct CalibrationPlateau {
    double pressure = 0.0;     // mmHg
    double conductance = 0.0;  // mS
};

struct RawOptions {
    RawChain chain;
    bool calibration_record = false;
    double plateau_seconds = 2.0;
    CalibrationPlateau plateaus[2] = {{0.0, 1.0}, {100.0, 3.0}};
    std::optional<SalineBolus> saline;
};

// The recorded channels in volts and, with a calibration record, that record's samples.
struct RawRecording {
    Channels calibration;  // empty without a calibration record
    Channels analysis;
};

RawRecording raw_recording(const Simulation& simulation, const RawOptions& options);

// What the loop analysis sees of one beat on the uncalibrated chain: apparent volumes at
// end-diastole (the onset sample) and at end-systole (the first sample of largest P / apparent).
struct ApparentBeat {
    double bolus_factor = 1.0;  // at end-diastole
    double ed_apparent = 0.0;
    std::int32_t es_apparent_tick = 0;
    double es_apparent = 0.0;
};

std::vector<ApparentBeat> apparent_beats(const Simulation& simulation, const RawOptions& options);

}  // namespace simulator
