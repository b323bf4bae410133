#pragma once

// The module's settings that make its document analyse as `kymora analyze` was asked: in the
// set-up model (kind 1) the channels (1, 2), the end-diastole source (28, 29), the peak
// detection (30, 31), the region (27, 59, 60), the methods (72, 73, 75) and the analysis set up
// (39); in the tau model (kind 13) the relaxation fit (62); in the loop-view model (kind 8) the
// ESPVR and EDPVR kinds (23, 24); with a pressure calibration, in the
// pressure calibration model (kind 2) its points (3-6) and that it is applied (7).

#include "app/analysis_region.h"
#include "app/analyzer_setup.h"
#include "app/settings_calls.h"

#include <vector>

namespace app {

inline constexpr LONG SetupKind = 1;
// The set-up's source of end-diastole (1: the R waves) and its ECG event source.
inline constexpr LONG EndDiastoleSourceId = 28;
inline constexpr LONG EcgSourceId = 29;
inline constexpr LONG TauKind = 13;
inline constexpr LONG PressureCalibrationKind = 2;
inline constexpr LONG LoopViewKind = 8;
// The loop-view model's set of excluded loops (indices from 0).
inline constexpr LONG ExcludedLoopsId = 61;

// `pressure` and `volume` are the channels the analysis reads: the set-up's, or the smoothed
// channels made from them.
std::vector<SettingChange> analyzer_settings(const AnalyzerSetup& setup, const AnalysisRegion& region,
                                             std::size_t pressure, std::size_t volume);

}  // namespace app
