/*
 * Checks a locale facet that reads dates, times, years and names from wide text under given
 * settings. English() builds settings for a chosen date order and clock, and Read() puts a facet
 * made from them into a stream's locale and calls one parsing method through the standard
 * std::time_get interface. The tests are tables of input texts with the expected std::tm fields,
 * where a negative year or hour means that reading must fail. The last test instead builds the
 * facet that takes its settings from the user's locale.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <locale>
#include <sstream>

#include "foundation/time_get_facet.h"

namespace {

// The fields the facet wrote and whether it set failbit. After a failure the table tests leave the
// fields unchecked.
struct Result {
    std::tm time;
    bool failed;
};

enum class What { Date, Time, Year, Month, Weekday };

// The new facet belongs to the locale that in.imbue() installs, so nothing here deletes it. It is
// fetched back as the standard base class, which makes each call go through the virtual functions
// that ordinary stream code would use.
Result Read(const VSK::TimeGetSettings& settings, const wchar_t* text, What what)
{
    std::wistringstream in(text);
    in.imbue(std::locale(in.getloc(), new VSK::time_get(settings)));
    const auto& facet = std::use_facet<std::time_get<wchar_t>>(in.getloc());
    Result result{};
    // Zero is a real year (1900), month (January) and hour (midnight), so -1 exposes a field that
    // was never written.
    result.time.tm_year = -1;
    result.time.tm_mon = -1;
    result.time.tm_mday = -1;
    result.time.tm_hour = -1;
    std::ios_base::iostate state = std::ios_base::goodbit;
    const std::istreambuf_iterator<wchar_t> begin(in), end;
    switch (what) {
    case What::Date:
        facet.get_date(begin, end, in, state, &result.time);
        break;
    case What::Time:
        facet.get_time(begin, end, in, state, &result.time);
        break;
    case What::Year:
        facet.get_year(begin, end, in, state, &result.time);
        break;
    case What::Month:
        facet.get_monthname(begin, end, in, state, &result.time);
        break;
    case What::Weekday:
        facet.get_weekday(begin, end, in, state, &result.time);
        break;
    }
    // Reading up to the end of the text sets eofbit as well, which is no failure, so only failbit
    // is looked at.
    result.failed = (state & std::ios_base::failbit) != 0;
    return result;
}

// English names, '-' as the date separator, the order and clock as each test sets them.
VSK::TimeGetSettings English(std::time_base::dateorder order, bool twentyFourHour)
{
    VSK::TimeGetSettings settings;
    settings.order = order;
    settings.twentyFourHour = twentyFourHour;
    settings.dateSeparator = L'-';
    settings.am = L"AM";
    settings.pm = L"PM";
    settings.months = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                       L"July",    L"August",   L"September", L"October", L"November", L"December"};
    // The first three letters serve as the short form: "September" gives "Sep", and "May" is the
    // same in both lists.
    for (int i = 0; i < 12; ++i)
        settings.shortMonths[i] = settings.months[i].substr(0, 3);
    settings.weekdays = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                         L"Thursday", L"Friday", L"Saturday"};
    for (int i = 0; i < 7; ++i)
        settings.shortWeekdays[i] = settings.weekdays[i].substr(0, 3);
    return settings;
}

TEST(TimeGetTest, YearsFollowTheTwoDigitRule)
{
    const auto settings = English(std::time_base::mdy, false);
    // Numbers 0 to 34 mean 2000 to 2034, and from 35 on they count from 1900, so 34 gives 134 but
    // 35 stays 35. The latest year is 2035, written as 135 or 2035; 136 and 2036 are one too far,
    // and 1899 is one too early. Leading zeros and a plus sign change nothing: "+0012" is 12 and
    // gives 112.
    const struct {
        const wchar_t* text;
        int year;  // since 1900; -1: fails
    } cases[] = {
        {L"0", 100},   {L"34", 134},   {L"35", 35},    {L"99", 99},   {L"135", 135},
        {L"136", -1},  {L"1899", -1},  {L"1900", 0},   {L"2035", 135}, {L"2036", -1},
        {L"+0012", 112}, {L"-5", -1},  {L"x", -1},
    };
    for (const auto& c : cases) {
        const Result result = Read(settings, c.text, What::Year);
        EXPECT_EQ(result.failed, c.year < 0) << c.text;
        if (c.year >= 0) {
            EXPECT_EQ(result.time.tm_year, c.year) << c.text;
        }
    }
}

TEST(TimeGetTest, DatesInTheStoredOrderWithNumbersOrMonthNames)
{
    // Without a stored order the text is read as month, day, year. A month name may stand before
    // or after the day whatever the order says, so dmy accepts both "24 Dec, 2025" and "December
    // 24, 2025". A slash is accepted although the settings name '-'. A date without its year
    // fails.
    const struct {
        std::time_base::dateorder order;
        const wchar_t* text;
        int year, month, day;  // month from 0; year -1: fails
    } cases[] = {
        {std::time_base::no_order, L"12/24/2025", 125, 11, 24},
        {std::time_base::mdy, L"2-3-99", 99, 1, 3},
        {std::time_base::dmy, L"24.12.2025", -1, 0, 0},  // '.' is not this locale's
        {std::time_base::dmy, L"24-12-2025", 125, 11, 24},
        {std::time_base::dmy, L"24 Dec, 2025", 125, 11, 24},
        {std::time_base::dmy, L"December 24, 2025", 125, 11, 24},
        {std::time_base::ymd, L"2025/12/24", 125, 11, 24},
        {std::time_base::mdy, L"13/1/2025", -1, 0, 0},
        {std::time_base::mdy, L"1/32/2025", -1, 0, 0},
        {std::time_base::mdy, L"1/2", -1, 0, 0},
        {std::time_base::mdy, L"Smarch 1 2025", -1, 0, 0},
    };
    for (const auto& c : cases) {
        const Result result = Read(English(c.order, false), c.text, What::Date);
        EXPECT_EQ(result.failed, c.year < 0) << c.text;
        if (c.year >= 0) {
            EXPECT_EQ(result.time.tm_year, c.year) << c.text;
            EXPECT_EQ(result.time.tm_mon, c.month) << c.text;
            EXPECT_EQ(result.time.tm_mday, c.day) << c.text;
        }
    }
}

TEST(TimeGetTest, TimesOnTwelveAndTwentyFourHourClocks)
{
    // PM adds 12 except to hour 12, and 12 am becomes 0: "6:05 PM" gives 18, "12:15:30 PM" stays
    // 12. Without a marker the twelve-hour clock still takes "18:30" as it stands. Seconds may be
    // left out and count as 0, but minutes may not, so "7" fails.
    const struct {
        bool twentyFourHour;
        const wchar_t* text;
        int hour, minute, second;  // hour -1: fails
    } cases[] = {
        {true, L"18:30", 18, 30, 0},     {true, L"23:59:59", 23, 59, 59},
        {true, L"24:00", -1, 0, 0},       {true, L"12:60", -1, 0, 0},
        {false, L"6:05 PM", 18, 5, 0},    {false, L"12:00 am", 0, 0, 0},
        {false, L"12:15:30 PM", 12, 15, 30}, {false, L"11:00 AM", 11, 0, 0},
        {false, L"18:30", 18, 30, 0},     {false, L"25:00", -1, 0, 0},
        {false, L"13:00 PM", -1, 0, 0},  // 13 PM is 25 o'clock
        {false, L"7:00 noon", -1, 0, 0},  {false, L"7", -1, 0, 0},
    };
    for (const auto& c : cases) {
        const Result result = Read(English(std::time_base::mdy, c.twentyFourHour), c.text,
                                   What::Time);
        EXPECT_EQ(result.failed, c.hour < 0) << c.text;
        if (c.hour >= 0) {
            EXPECT_EQ(result.time.tm_hour, c.hour) << c.text;
            EXPECT_EQ(result.time.tm_min, c.minute) << c.text;
            EXPECT_EQ(result.time.tm_sec, c.second) << c.text;
        }
    }
}

TEST(TimeGetTest, NamesFullOrShortInAnyCase)
{
    const auto settings = English(std::time_base::mdy, false);
    EXPECT_EQ(Read(settings, L"march", What::Month).time.tm_mon, 2);
    EXPECT_EQ(Read(settings, L"SEP", What::Month).time.tm_mon, 8);
    // The dot belongs to neither the full nor the short name, so the text does not match.
    EXPECT_TRUE(Read(settings, L"Mar.", What::Month).failed);
    EXPECT_EQ(Read(settings, L"Sunday", What::Weekday).time.tm_wday, 0);
    EXPECT_EQ(Read(settings, L"sat", What::Weekday).time.tm_wday, 6);
    EXPECT_TRUE(Read(settings, L"Caturday", What::Weekday).failed);
}

TEST(TimeGetTest, TheUsersSettingsComeFromTheLocale)
{
    standin::set_user_locale_value(LOCALE_IDATE, L"2");
    // The month name constants follow each other from January, so adding 4 names May, which is
    // tm_mon 4.
    standin::set_user_locale_value(LOCALE_SMONTHNAME1 + 4, L"Mai");
    std::wistringstream in(L"Mai");
    in.imbue(std::locale(in.getloc(), new VSK::time_getEx()));
    // Reset before anything is read: the facet must have taken its settings while it was built, or
    // the year-first order and "Mai" would be lost here.
    standin::reset_user_locale();

    const auto& facet = std::use_facet<std::time_get<wchar_t>>(in.getloc());
    EXPECT_EQ(facet.date_order(), std::time_base::ymd);
    std::tm time{};
    std::ios_base::iostate state = std::ios_base::goodbit;
    facet.get_monthname(std::istreambuf_iterator<wchar_t>(in), {}, in, state, &time);
    EXPECT_EQ(time.tm_mon, 4);
    // Exact equality also rules out failbit; the name runs to the end of the text, which sets
    // eofbit alone.
    EXPECT_EQ(state, std::ios_base::eofbit);
}

} // namespace
