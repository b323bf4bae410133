#pragma once

#include "simulator/beat_truth.h"
#include "simulator/model_constants.h"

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

}  // namespace simulator
