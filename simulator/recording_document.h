#pragma once

#include "kymora/document.h"
#include "simulator/simulation.h"

#include <string>

namespace simulator {

// The recorded channels as a host document of one record from t = 0: ch1 "Pressure" (mmHg),
// ch2 "Volume" (in the volume unit) and, when simulated, ch3 "ECG" (mV).
kymora::Document recording_document(const Simulation& simulation, const std::wstring& volume_unit = L"\u00B5L");

}  // namespace simulator
