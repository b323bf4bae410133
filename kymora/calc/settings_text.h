#pragma once

#include "kymora/calc/calc_api.h"
#include "platform/win32/windows_types.h"

#include <span>
#include <string>

namespace kymora::calc {

// A number as a calculation reads it back (classic locale): an integral value in plain
// decimal ("2147483647"), any other the shortest text that reads back to the same double.
KYMORA_CALC_API std::wstring format_number(double value);

// The settings text a calculation's LoadSettings receives: for an event calculation
// (output type 0xA0000000) the leading settings integer 0 first, then the numbers;
// TAB-separated. The string that carries it ends in a NUL.
KYMORA_CALC_API std::wstring settings_text(ULONG outputType, std::span<const double> numbers);

}  // namespace kymora::calc
