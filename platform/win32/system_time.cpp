#include "platform/win32/system_time.h"

#include <chrono>
#include <mutex>
#include <optional>

#include "platform/win32/last_error.h"
#include "platform/win32/timers.h"

namespace {

constexpr ULONGLONG ticks_per_millisecond = 10000;
// 100-ns ticks from 1601-01-01 to 1970-01-01.
constexpr ULONGLONG unix_epoch = 116444736000000000ULL;

std::mutex epoch_mutex;
std::optional<ULONGLONG> epoch;  // FILETIME ticks when the test clock read 0

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long days_from_civil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civil_from_days(long long z, long long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

ULONGLONG now_ticks()
{
    const std::lock_guard lock(epoch_mutex);
    if (!epoch) {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        epoch = unix_epoch +
                static_cast<ULONGLONG>(
                    std::chrono::duration_cast<std::chrono::microseconds>(since).count()) *
                    10 -
                GetTickCount64() * ticks_per_millisecond;
    }
    return *epoch + GetTickCount64() * ticks_per_millisecond;
}

}  // namespace

BOOL FileTimeToSystemTime(const FILETIME* file_time, SYSTEMTIME* time)
{
    if (file_time == nullptr || time == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(file_time->dwHighDateTime) << 32) | file_time->dwLowDateTime;
    const ULONGLONG milliseconds = ticks / ticks_per_millisecond;
    const long long days =
        static_cast<long long>(milliseconds / 86400000ULL) - 134774;  // 1601 → 1970
    const ULONGLONG in_day = milliseconds % 86400000ULL;
    long long year = 0;
    unsigned month = 0, day = 0;
    civil_from_days(days, year, month, day);
    time->wYear = static_cast<WORD>(year);
    time->wMonth = static_cast<WORD>(month);
    time->wDay = static_cast<WORD>(day);
    time->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    time->wHour = static_cast<WORD>(in_day / 3600000);
    time->wMinute = static_cast<WORD>(in_day / 60000 % 60);
    time->wSecond = static_cast<WORD>(in_day / 1000 % 60);
    time->wMilliseconds = static_cast<WORD>(in_day % 1000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* file_time)
{
    if (time == nullptr || file_time == nullptr || time->wYear < 1601 || time->wMonth < 1 ||
        time->wMonth > 12 || time->wDay < 1 || time->wDay > 31 || time->wHour > 23 ||
        time->wMinute > 59 || time->wSecond > 59 || time->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const long long days = days_from_civil(time->wYear, time->wMonth, time->wDay) + 134774;
    const ULONGLONG milliseconds = static_cast<ULONGLONG>(days) * 86400000ULL +
                                   time->wHour * 3600000ULL + time->wMinute * 60000ULL +
                                   time->wSecond * 1000ULL + time->wMilliseconds;
    const ULONGLONG ticks = milliseconds * ticks_per_millisecond;
    file_time->dwLowDateTime = static_cast<DWORD>(ticks);
    file_time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return TRUE;
}

void GetSystemTimeAsFileTime(FILETIME* time)
{
    if (time == nullptr) return;
    const ULONGLONG ticks = now_ticks();
    time->dwLowDateTime = static_cast<DWORD>(ticks);
    time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

void GetSystemTime(SYSTEMTIME* time)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    FileTimeToSystemTime(&now, time);
}

void GetLocalTime(SYSTEMTIME* time) { GetSystemTime(time); }

namespace standin {

void set_system_time(const SYSTEMTIME& time)
{
    FILETIME file_time;
    if (SystemTimeToFileTime(&time, &file_time) == FALSE) return;
    const std::lock_guard lock(epoch_mutex);
    epoch = ((static_cast<ULONGLONG>(file_time.dwHighDateTime) << 32) | file_time.dwLowDateTime) -
            GetTickCount64() * ticks_per_millisecond;
}

}  // namespace standin
