#pragma once

#include "kymora/document.h"
#include "simulator/raw_chain.h"
#include "simulator/simulation.h"

#include <string>

namespace simulator {

// The recorded channels as a host document of one record from t = 0: ch1 "Pressure" (mmHg),
// ch2 "Volume" (in the volume unit) and, when simulated, ch3 "ECG" (mV).
kymora::Document recording_document(const Simulation& simulation, const std::wstring& volume_unit = L"\u00B5L");

// The raw channels, both in volts: ch1 "Pressure" and ch2 "Volume" (and ch3 "ECG", mV). With a
// calibration record it comes first, the beats in the second record.
kymora::Document raw_recording_document(const RawRecording& raw, double sample_interval);

}  // namespace simulator
