#pragma once

// The time of day runs on with the test clock (timers.h) from where it was set: the real time
// when the process first asks, unless a test set another.

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// UTC.
PLATFORM_API void GetSystemTime(SYSTEMTIME* time);
PLATFORM_API void GetSystemTimeAsFileTime(FILETIME* time);
// UTC too: the stand-in's time zone is UTC.
PLATFORM_API void GetLocalTime(SYSTEMTIME* time);
PLATFORM_API BOOL FileTimeToSystemTime(const FILETIME* file_time, SYSTEMTIME* time);
PLATFORM_API BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* file_time);

namespace standin {

// The system time now; it runs on with the test clock.
STANDIN_API void set_system_time(const SYSTEMTIME& time);

}  // namespace standin
