#pragma once

// The catheters of the dual-channel and rho calibration steps: each catheter's preset (its
// segment lengths and sixteen calibration defaults), its name, the catheters each workflow type
// offers in its list, and the texts of a catheter's four segments.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/wide_string.h"

namespace Tavrin {

// Kinds of preset: 7 for a catheter with segments, 6 for one without.
inline constexpr std::int32_t SegmentedCatheter = 7;
inline constexpr std::int32_t PlainCatheter = 6;
// The catheter of index 7, and what a position outside a list stands for.
inline constexpr std::int32_t ManualCatheter = 7;

struct CatheterPreset {
    // No segments, no values (each the no-value NaN), a catheter without segments.
    CatheterPreset();
    // 0.85, 0, 1.8, 100, 0, 0, 4.095, a, 0, 0, 4.095, 20, 0, 0, 4.095, b.
    CatheterPreset(double a, double b, std::vector<std::int32_t> segmentLengths, std::int32_t kind);

    std::vector<std::int32_t> segmentLengths;  // millimetres
    std::int32_t kind;
    std::array<double, 16> values;
};

// Writes catheter `catheter`'s preset (0 to 7) into `preset`, which should be fresh; any other
// index leaves it as it is.
void MakeCatheterPreset(std::int32_t catheter, CatheterPreset& preset);
// "Mouse" for 0 to "Manual" for 7; empty for any other index.
VSK::String GetCatheterName(std::int32_t catheter);

// The catheters workflow type 4 (0-7), 5 (0, 1, 7), 6 (2-7) and any other (7) lists.
void MakeCatheterChoices(std::int32_t workflowType, std::vector<VSK::String>& choices);
// The catheter at a position of the type's list; 7 for a position outside it.
std::int32_t ListPositionToCatheterIndex(std::int32_t workflowType, std::int32_t position);
// The catheter's position in the list of type 4, 5 or 6; -1 when the list lacks it, and for
// every other type.
std::int32_t CatheterIndexToListPosition(std::int32_t workflowType, std::int32_t catheter);

// "Segment N LENGTHmm" for segments 1 to 4, or just "N" for a segment the preset has no length
// for.
void MakeSegmentChoices(const CatheterPreset& preset, std::vector<VSK::String>& choices);

}  // namespace Tavrin
