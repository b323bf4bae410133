#pragma once

// The models and setting ids the Loop View reads and writes.

#include <cstdint>

namespace Tavrin::LoopViewSettings {

// Model kinds.
inline constexpr std::int32_t SetupKind = 1;
inline constexpr std::int32_t AnalysisStepKind = 7;
inline constexpr std::int32_t LoopViewKind = 8;
inline constexpr std::int32_t WorkflowViewKind = 9;

// Set-up (kind 1).
inline constexpr std::int32_t PressureChannelId = 1;
inline constexpr std::int32_t VolumeChannelId = 2;
inline constexpr std::int32_t WorkflowModeId = 34;
inline constexpr std::int32_t SelectedLoopId = 58;
inline constexpr std::int32_t EndSystoleMethodId = 73;
// Analysis step (kind 7) and workflow view (kind 9).
inline constexpr std::int32_t AnalysisStepId = 20;
inline constexpr std::int32_t WorkflowStepId = 25;
// Loop view (kind 8).
inline constexpr std::int32_t ShowESPVRSetting = 21;
inline constexpr std::int32_t ShowEDPVRSetting = 22;
inline constexpr std::int32_t ESPVRMethodSetting = 23;
inline constexpr std::int32_t EDPVRMethodSetting = 24;
inline constexpr std::int32_t ExcludedLoopsId = 61;
inline constexpr std::int32_t ESPointsKindSetting = 74;

}  // namespace Tavrin::LoopViewSettings
