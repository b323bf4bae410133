#pragma once

// The user's regional settings, as GetLocaleInfo reports them. The user-default locale answers
// what a test preset (English, United States until then); the system default answers the same
// data, and locale 1033 always answers English (United States).

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

using LCTYPE = DWORD;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_ENGLISH_US = 0x0409;

constexpr LCTYPE LOCALE_IDEFAULTCODEPAGE = 11;
constexpr LCTYPE LOCALE_SLIST = 12;
constexpr LCTYPE LOCALE_SDECIMAL = 14;
constexpr LCTYPE LOCALE_STHOUSAND = 15;
constexpr LCTYPE LOCALE_SGROUPING = 16;
constexpr LCTYPE LOCALE_SDATE = 29;
constexpr LCTYPE LOCALE_STIME = 30;
constexpr LCTYPE LOCALE_SSHORTDATE = 31;
constexpr LCTYPE LOCALE_SLONGDATE = 32;
constexpr LCTYPE LOCALE_IDATE = 33;
constexpr LCTYPE LOCALE_ITIME = 35;
constexpr LCTYPE LOCALE_S1159 = 40;
constexpr LCTYPE LOCALE_S2359 = 41;
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x2A;      // Monday; .. LOCALE_SDAYNAME7 0x30, Sunday
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x31;  // .. 0x37
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x38;      // January; .. LOCALE_SMONTHNAME12 0x43
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x44;  // .. 0x4F
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
constexpr LCTYPE LOCALE_ITIMEMARKPOSN = 0x1005;

// Copies the value and its terminator and answers the units written; a size of 0 answers the
// units needed. Failures answer 0: ERROR_INVALID_PARAMETER (an unknown locale, no buffer),
// ERROR_INVALID_FLAGS (a value the locale does not have), ERROR_INSUFFICIENT_BUFFER.
PLATFORM_API int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
// The same in the ANSI code page, in bytes.
PLATFORM_API int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);

namespace standin {

// Sets one value of the user-default locale.
STANDIN_API void set_user_locale_value(LCTYPE type, const wchar_t* value);
// Takes a value away: reading it then fails with ERROR_INVALID_FLAGS.
STANDIN_API void remove_user_locale_value(LCTYPE type);
// Back to English (United States).
STANDIN_API void reset_user_locale();

}  // namespace standin
