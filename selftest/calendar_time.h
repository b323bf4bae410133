#pragma once

// The host's calendar clock, as the self-tests read it for start times and random seeds.

#include <cstdint>

namespace Tavrin::SelfTest {

// Seconds since 1970-01-01 UTC.
double CalendarSeconds();

// Minus the absolute value of the low 32 bits of the whole calendar seconds: the seed of a
// routine's random generator.
std::int32_t ClockSeed();

}  // namespace Tavrin::SelfTest
