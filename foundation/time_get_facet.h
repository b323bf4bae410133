#pragma once

#include <array>
#include <ctime>
#include <locale>
#include <string>

#include "platform/win32/locale_info.h"

namespace VSK {

// What the readers of time_get know of a locale.
struct TimeGetSettings {
    std::time_base::dateorder order = std::time_base::no_order;  // no order: month-day-year
    wchar_t dateSeparator = L'/';
    bool twentyFourHour = false;
    std::wstring am;
    std::wstring pm;
    std::array<std::wstring, 12> months;       // January first
    std::array<std::wstring, 12> shortMonths;
    std::array<std::wstring, 7> weekdays;      // Sunday first, as tm_wday counts
    std::array<std::wstring, 7> shortWeekdays;
};

// Dates, times, weekday and month names read by the locale's own rules: a date field that
// starts with a digit is a number, one that starts with a letter a month name, between fields
// '/', ',', ':', spaces and the date separator are skipped; years 0 to 2035 (below 35: 2000
// on, 35 to 135: since 1900, from 1900: as they stand); times h:mm or h:mm:ss, in 12-hour
// locales with an optional AM or PM designator.
class time_get : public std::time_get<wchar_t> {
public:
    explicit time_get(TimeGetSettings settings, std::size_t refs = 0);

protected:
    dateorder do_date_order() const override;
    iter_type do_get_time(iter_type begin, iter_type end, std::ios_base& stream,
                          std::ios_base::iostate& error, std::tm* time) const override;
    iter_type do_get_date(iter_type begin, iter_type end, std::ios_base& stream,
                          std::ios_base::iostate& error, std::tm* time) const override;
    iter_type do_get_weekday(iter_type begin, iter_type end, std::ios_base& stream,
                             std::ios_base::iostate& error, std::tm* time) const override;
    iter_type do_get_monthname(iter_type begin, iter_type end, std::ios_base& stream,
                               std::ios_base::iostate& error, std::tm* time) const override;
    iter_type do_get_year(iter_type begin, iter_type end, std::ios_base& stream,
                          std::ios_base::iostate& error, std::tm* time) const override;

private:
    TimeGetSettings m_settings;
};

// time_get with the settings of a locale as GetLocaleInfoW reports them (the user's by
// default).
class time_getEx : public time_get {
public:
    explicit time_getEx(LCID locale = LOCALE_USER_DEFAULT, std::size_t refs = 0);
};

} // namespace VSK
