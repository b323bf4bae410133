#include "foundation/time_epochs.h"

#include "platform/win32/system_time.h"

namespace VSK {

void TimeEpochs::Init()
{
    const SYSTEMTIME unix_start{1970, 1, 4, 1, 0, 0, 0, 0};
    const SYSTEMTIME ole_start{1899, 12, 6, 30, 0, 0, 0, 0};
    SystemTimeToFileTime(&unix_start, &Unix);
    SystemTimeToFileTime(&ole_start, &Ole);
    auto ticks = [](const FILETIME& time) {
        return static_cast<LONGLONG>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
    };
    SecondsOleToUnix = (ticks(Unix) - ticks(Ole)) / 10000000;
}

}  // namespace VSK
