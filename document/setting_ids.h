#pragma once

// The model kinds, and the setting ids that several of the module's files read and write.

#include <cstdint>

#include "platform/win32/windows_types.h"

namespace Tavrin {

// Model kinds.
inline constexpr std::int32_t SetupKind = 1;
inline constexpr std::int32_t PressureCalibrationKind = 2;
inline constexpr std::int32_t ConductanceKind = 3;
inline constexpr std::int32_t CuvetteKind = 5;
inline constexpr std::int32_t SalineKind = 6;
inline constexpr std::int32_t AnalysisStepKind = 7;
inline constexpr std::int32_t LoopViewKind = 8;
inline constexpr std::int32_t WorkflowViewKind = 9;
inline constexpr std::int32_t VolumeKind = 11;

// The set-up model (kind 1).
inline constexpr std::int32_t WorkflowTypeId = 0;
inline constexpr std::int32_t PressureChannelId = 1;
inline constexpr std::int32_t VolumeChannelId = 2;
inline constexpr std::int32_t RegionId = 27;
inline constexpr std::int32_t EndDiastoleSourceId = 28;
inline constexpr std::int32_t EcgSourceId = 29;
inline constexpr std::int32_t PeakHeightId = 30;
inline constexpr std::int32_t MinimumPeriodId = 31;
inline constexpr std::int32_t WorkflowOnId = 34;
inline constexpr std::int32_t OnlineId = 35;
inline constexpr std::int32_t LoopMarkersId = 36;
inline constexpr std::int32_t AnalysisSetUpId = 39;
inline constexpr std::int32_t SelectedLoopId = 58;
inline constexpr std::int32_t RegionStartId = 59;
inline constexpr std::int32_t RegionEndId = 60;
// The region setting's value for the whole channel, and the workflow type of echo volumes.
inline constexpr std::int32_t WholeChannel = 1;
inline constexpr std::int32_t EchoWorkflow = 3;

// The loop-view model (kind 8).
inline constexpr std::int32_t EspvrKindId = 23;
inline constexpr std::int32_t EdpvrKindId = 24;
inline constexpr std::int32_t ExcludedLoopsId = 61;
inline constexpr std::int32_t EndSystolicPointsId = 74;

// The Hemodynamics Table model (kind 12).
inline constexpr std::int32_t TableParametersId = 55;

// The SI prefix of micro (µL, µS), as the unit settings number them.
inline constexpr int MicroPrefix = 6;
// A loop or region position that is not set.
inline constexpr LONG NoPosition = 0x7FFFFFFF;

}  // namespace Tavrin
