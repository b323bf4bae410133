#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One NIST StRD nonlinear-regression file: model formula, starting points, certified values
// and data.
struct NistDataset {
    std::string name;
    std::string difficulty;  // "Lower", "Average" or "Higher"
    // The model with blanks removed, square brackets read as parentheses, statements joined by
    // ';' and the error term "+e" dropped.
    std::string formula;
    std::vector<double> start1, start2, certified, certifiedSd;
    double certifiedRss = 0.0;
    double certifiedResidualSd = 0.0;
    std::vector<double> y;
    std::vector<std::vector<double>> predictors;  // one vector per predictor column
};

// Reads a file with CRLF or LF line endings; throws std::runtime_error naming the file and
// what is missing.
NistDataset ReadNistDataset(const std::filesystem::path& file);

// The folder named by TAVRIN_NIST_DIR, else the one beside the source tree.
std::filesystem::path NistDirectory();

// Every .dat file of the folder, sorted by name.
std::vector<std::filesystem::path> FindNistFiles(const std::filesystem::path& folder);
