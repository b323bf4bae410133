#pragma once

#include "simulator/beat_truth.h"
#include "simulator/model_constants.h"

#include <filesystem>
#include <ostream>
#include <vector>

namespace simulator {

// The truth file that goes beside a recording: "<recording>.truth.csv".
std::filesystem::path truth_path(const std::filesystem::path& recording);

// Writes the model constants as '#' lines ("# name,value,unit"), then a header row and one
// comma-separated row per beat, numbers in the shortest text that reads back exactly.
void write_truth(std::ostream& out, const ModelConstants& constants, const std::vector<BeatTruth>& truths);

// The same into a file; throws std::runtime_error naming the file when it cannot be written.
void write_truth_file(const std::filesystem::path& path, const ModelConstants& constants,
                      const std::vector<BeatTruth>& truths);

}  // namespace simulator
