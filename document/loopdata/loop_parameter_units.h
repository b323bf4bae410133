#pragma once

// The unit of a haemodynamic parameter, built from the units the pressure and volume channels
// show.

#include <cstdint>

#include "foundation/si_prefix.h"

namespace Tavrin {

class TavrinData;

// The pressure channel's unit with its prefix for 8-13, 22, 23, 31; the volume channel's for
// 3-7, 24, 25; their product for 1, 26, 27
// ("mmHg*µL"); pressure over volume for 16, 30; per second for 18-21 and 17 ("mmHg*µL/s");
// volume per minute for 2; "bpm" for 14, "%" for 15, "ms" for 29; none for 28; for an id
// outside 1-31 no text, with the volume channel's prefix letter.
VSK::PrefixedUnit GetLoopParameterUnits(TavrinData& data, std::int32_t id);

}  // namespace Tavrin
