#pragma once

#include "platform/win32/windows_types.h"

namespace VSK {

// The time bases set at start-up.
struct TimeEpochs {
    static void Init();

    static inline FILETIME Unix{};  // 1970-01-01
    static inline FILETIME Ole{};   // 1899-12-30, the automation date's day 0
    static inline LONGLONG SecondsOleToUnix = 0;
    static constexpr long JulianDayUnix = 2440588;
    static constexpr long JulianDayOle = 2415019;
    // Seconds from 1904-01-01 (the Macintosh epoch) to 1970-01-01.
    static constexpr LONGLONG SecondsMacToUnix = 2082844800;
};

}  // namespace VSK
