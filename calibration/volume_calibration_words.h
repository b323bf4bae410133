#pragma once

// The volume channel's calibration in words a reader can work its volumes out from, with the
// raw channel alone.

#include <string>

#include "platform/win32/windows_types.h"

namespace Tavrin {

class VolumeCalibrator;

// What the calibrator does to the channel (0-based), in the order it does it, each step with
// its numbers as they are applied: the calculation text of the raw signal's line and the
// cuvette line, in base units, with the unit of its values, the lines named and the raw base
// unit; then, each after "; ", the prefix of the unit shown ("in mS, divided by 0.001"), the rho
// conversion, the parallel volume subtracted and the division by alpha, as a volume of the
// calibrated unit. "ch(2, \"base\") V" when nothing applies to channel 2.
std::wstring DescribeVolumeCalibration(VolumeCalibrator& calibrator, LONG channel);

}  // namespace Tavrin
