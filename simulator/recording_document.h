#pragma once

#include "kymora/document.h"
#include "kymora/recording_file.h"
#include "simulator/model_constants.h"
#include "simulator/simulation.h"

#include <filesystem>
#include <optional>

namespace simulator {

// The recorded channels as a host document of one record from t = 0: ch1 "Pressure" (mmHg),
// ch2 "Volume" (µL) and, when simulated, ch3 "ECG" (mV).
kymora::Document recording_document(const Simulation& simulation);

// Writes the recording and, beside it, its truth file (truth_path). Throws
// kymora::RecordingError or std::runtime_error naming the file that could not be written.
void write_simulation(const Simulation& simulation, const ModelConstants& constants,
                      const std::filesystem::path& recording,
                      std::optional<kymora::Delimiter> delimiter = std::nullopt);

}  // namespace simulator
