#pragma once

// The ranges the set-up model (kind 1) declares for the two numbers of pressure-based
// end-diastole detection: the minimum peak height (setting 30, in the pressure channel's unit
// without prefix) and the minimum period (setting 31, in seconds). The settings dialog checks
// what the user types against them, and the model every value it is given.

#include "document/models/id_string_pair.h"
#include "foundation/si_prefix.h"

namespace Tavrin::SetupRanges {

inline constexpr double PeakHeightLowest = 1e-9;
inline constexpr double PeakHeightHighest = 1000.0;
inline constexpr double PeriodLowest = 0.0;
inline constexpr double PeriodHighest = 10000.0;

// Whether a stored value lies in its range; a NaN never does.
bool IsPeakHeightInRange(double stored);
bool IsMinimumPeriodInRange(double stored);

// Why a value out of range is refused, the range shown in the user's unit.
IdStringPair PeakHeightOutOfRange(const VSK::PrefixedUnit& pressureUnit);
IdStringPair MinimumPeriodOutOfRange();

}  // namespace Tavrin::SetupRanges
