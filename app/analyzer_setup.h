#pragma once

// What `kymora analyze` analyses: the set-up its command line and the recording give, and the
// same in words for its output.

#include "app/analyzer_expression.h"
#include "app/arguments.h"
#include "kymora/document.h"

#include <string>
#include <vector>

namespace app {

// The channels default to those whose unit or title says pressure and volume; end-diastole to
// the R waves of a channel titled ECG when the recording has one (not with --ed pressure).
// UsageError for options out of range; std::runtime_error when the recording has no channel for
// what is needed.
AnalyzerSetup analyzer_setup(const Arguments& arguments, const kymora::Document& document);

// "end-diastole: R waves of channel 3 (ECG)" or "end-diastole: foot of the pressure upstroke ...".
std::string end_diastole_in_words(const AnalyzerSetup& setup, const kymora::Document& document);

// One "name: what" per choice of the set-up: channels, end-diastole, end-systole, tau, SV, EF.
std::vector<std::string> setup_in_words(const AnalyzerSetup& setup, const kymora::Document& document);

// Whether a unit is one of pressure (mmHg, kPa, cmH2O), as a volume channel's should not be.
bool is_pressure_unit(const std::wstring& unit);

}  // namespace app
