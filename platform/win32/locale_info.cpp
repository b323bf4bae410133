#include "platform/win32/locale_info.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/last_error.h"

namespace {

using Values = std::map<LCTYPE, std::wstring>;

Values english_us()
{
    Values values = {
        {LOCALE_IDEFAULTCODEPAGE, L"437"},
        {LOCALE_SLIST, L","},
        {LOCALE_SDECIMAL, L"."},
        {LOCALE_STHOUSAND, L","},
        {LOCALE_SGROUPING, L"3;0"},
        {LOCALE_SDATE, L"/"},
        {LOCALE_STIME, L":"},
        {LOCALE_SSHORTDATE, L"M/d/yyyy"},
        {LOCALE_SLONGDATE, L"dddd, MMMM d, yyyy"},
        {LOCALE_IDATE, L"0"},
        {LOCALE_ITIME, L"0"},
        {LOCALE_S1159, L"AM"},
        {LOCALE_S2359, L"PM"},
        {LOCALE_STIMEFORMAT, L"h:mm:ss tt"},
        {LOCALE_ITIMEMARKPOSN, L"0"},
    };
    const wchar_t* const days[] = {L"Monday", L"Tuesday", L"Wednesday", L"Thursday",
                                   L"Friday", L"Saturday", L"Sunday"};
    const wchar_t* const months[] = {L"January", L"February", L"March",     L"April",
                                     L"May",     L"June",     L"July",      L"August",
                                     L"September", L"October", L"November", L"December"};
    for (LCTYPE day = 0; day < 7; ++day) {
        values[LOCALE_SDAYNAME1 + day] = days[day];
        values[LOCALE_SABBREVDAYNAME1 + day] = std::wstring(days[day], 3);
    }
    for (LCTYPE month = 0; month < 12; ++month) {
        values[LOCALE_SMONTHNAME1 + month] = months[month];
        values[LOCALE_SABBREVMONTHNAME1 + month] = std::wstring(months[month], 3);
    }
    return values;
}

struct UserLocale {
    std::mutex mutex;
    Values values = english_us();
};

UserLocale& user_locale()
{
    static UserLocale instance;
    return instance;
}

int fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

// The value of `type` in `locale`, or false with the error set.
bool find_value(LCID locale, LCTYPE type, std::wstring& value)
{
    if (locale == LOCALE_ENGLISH_US) {
        static const Values english = english_us();
        const auto found = english.find(type);
        if (found == english.end()) {
            return fail(ERROR_INVALID_FLAGS);
        }
        value = found->second;
        return true;
    }
    if (locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    UserLocale& user = user_locale();
    const std::lock_guard lock(user.mutex);
    const auto found = user.values.find(type);
    if (found == user.values.end()) {
        return fail(ERROR_INVALID_FLAGS);
    }
    value = found->second;
    return true;
}

}  // namespace

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size)
{
    if (size < 0 || (size > 0 && data == nullptr)) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    std::wstring value;
    if (!find_value(locale, type, value)) {
        return 0;
    }
    const int needed = static_cast<int>(value.size()) + 1;
    if (size == 0) {
        return needed;
    }
    if (size < needed) {
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    value.copy(data, value.size());
    data[value.size()] = L'\0';
    return needed;
}

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size)
{
    if (size < 0 || (size > 0 && data == nullptr)) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    std::wstring value;
    if (!find_value(locale, type, value)) {
        return 0;
    }
    const int needed = WideCharToMultiByte(CP_ACP, 0, value.c_str(), -1, nullptr, 0, nullptr,
                                           nullptr);
    if (size == 0) {
        return needed;
    }
    if (size < needed) {
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    return WideCharToMultiByte(CP_ACP, 0, value.c_str(), -1, data, size, nullptr, nullptr);
}

namespace standin {

void set_user_locale_value(LCTYPE type, const wchar_t* value)
{
    UserLocale& user = user_locale();
    const std::lock_guard lock(user.mutex);
    user.values[type] = value != nullptr ? value : L"";
}

void remove_user_locale_value(LCTYPE type)
{
    UserLocale& user = user_locale();
    const std::lock_guard lock(user.mutex);
    user.values.erase(type);
}

void reset_user_locale()
{
    UserLocale& user = user_locale();
    const std::lock_guard lock(user.mutex);
    user.values = english_us();
}

}  // namespace standin
