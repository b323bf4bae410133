/*
 * Reads the system's UTC clock as a 64-bit count of 100-nanosecond intervals and derives from it
 * the Unix time in seconds, with its fraction, and a seed that is never positive.
 */
#include "selftest/calendar_time.h"

#include <cmath>
#include <cstdlib>

#include "platform/win32/system_time.h"

namespace Tavrin::SelfTest {
namespace {

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t UnixEpoch = 116444736000000000;

std::int64_t FileTimeNow()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return static_cast<std::int64_t>((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
}

}  // namespace

double CalendarSeconds()
{
    return static_cast<double>(FileTimeNow() - UnixEpoch) / 1e7;
}

std::int32_t ClockSeed()
{
    const auto seconds = static_cast<std::int64_t>(std::floor(CalendarSeconds()));
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds));
    // The absolute value is taken in 64 bits because that of -2147483648 does not fit 32; negated
    // again, it does.
    return static_cast<std::int32_t>(-std::llabs(low));
}

}  // namespace Tavrin::SelfTest
