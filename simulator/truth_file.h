#pragma once

#include "simulator/beat_truth.h"
#include "simulator/model_constants.h"
#include "simulator/raw_chain.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace simulator {

// The truth file that goes beside a recording: "<recording>.truth.csv".
std::filesystem::path truth_path(const std::filesystem::path& recording);

// Writes the model constants as '#' lines ("# name,value,unit"), then a header row and one
// comma-separated row per beat, numbers in the shortest text that reads back exactly. Units are
// ASCII: the volume unit's µ is written u.
void write_truth(std::ostream& out, const ModelConstants& constants, const std::vector<BeatTruth>& truths,
                 const std::wstring& volume_unit = L"\u00B5L");

// A raw recording's truth: after the model's constants those of the chain, the calibration
// plateaus and the saline bolus; each beat's row ends with its apparent volumes (`apparent`
// holds one per beat).
struct RawTruth {
    const RawOptions& options;
    const std::vector<ApparentBeat>& apparent;
};
void write_truth(std::ostream& out, const ModelConstants& constants, const std::vector<BeatTruth>& truths,
                 const std::wstring& volume_unit, const RawTruth& raw);

}  // namespace simulator
