#include "platform/win32/file_time.h"

#include <cstdint>

namespace win32_detail {

FILETIME filetime_from(const timespec& time)
{
    constexpr std::int64_t seconds_1601_to_1970 = 11644473600;
    const std::int64_t seconds = static_cast<std::int64_t>(time.tv_sec) + seconds_1601_to_1970;
    const std::uint64_t ticks =
        seconds < 0 ? 0
                    : static_cast<std::uint64_t>(seconds) * 10000000u +
                          static_cast<std::uint64_t>(time.tv_nsec) / 100u;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace win32_detail
