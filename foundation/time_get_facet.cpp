#include "foundation/time_get_facet.h"

#include <cwctype>
#include <optional>

namespace VSK {
namespace {

using Iter = std::istreambuf_iterator<wchar_t>;

// Reads one field; sets the failure bit and end bit on the caller's state.
class Reader {
public:
    Reader(Iter& at, Iter end, std::ios_base::iostate& error) : m_at(at), m_end(end), m_error(error)
    {
    }
    ~Reader()
    {
        if (m_at == m_end)
            m_error |= std::ios_base::eofbit;
    }

    bool AtEnd() const { return m_at == m_end; }
    wchar_t Peek() const { return *m_at; }
    void Skip(const std::wstring& set)
    {
        while (!AtEnd() && set.find(Peek()) != std::wstring::npos)
            ++m_at;
    }
    void SkipSpaces() { Skip(L" \t"); }
    bool Take(wchar_t c)
    {
        if (AtEnd() || Peek() != c)
            return false;
        ++m_at;
        return true;
    }
    // An integer with an optional sign; nothing when no digit follows.
    std::optional<long> Integer()
    {
        bool negative = false;
        if (!AtEnd() && (Peek() == L'+' || Peek() == L'-')) {
            negative = Peek() == L'-';
            ++m_at;
        }
        if (AtEnd() || !std::iswdigit(Peek()))
            return std::nullopt;
        long value = 0;
        while (!AtEnd() && std::iswdigit(Peek())) {
            if (value < 100000000)
                value = value * 10 + (Peek() - L'0');
            ++m_at;
        }
        return negative ? -value : value;
    }
    std::wstring Word()
    {
        std::wstring word;
        while (!AtEnd() && (std::iswalpha(Peek()) || Peek() == L'.'))
            word += *m_at++;
        return word;
    }
    void Fail() { m_error |= std::ios_base::failbit; }

private:
    Iter& m_at;
    Iter m_end;
    std::ios_base::iostate& m_error;
};

bool SameText(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size() || a.empty())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

// The index of a full or short name, or nothing.
template <std::size_t N>
std::optional<int> FindName(const std::wstring& word, const std::array<std::wstring, N>& names,
                            const std::array<std::wstring, N>& shortNames)
{
    for (std::size_t i = 0; i < N; ++i)
        if (SameText(word, names[i]) || SameText(word, shortNames[i]))
            return static_cast<int>(i);
    return std::nullopt;
}

// Years since 1900, or nothing.
std::optional<int> YearOf(long value)
{
    if (value < 0 || value > 2035)
        return std::nullopt;
    if (value >= 1900)
        return static_cast<int>(value - 1900);
    if (value < 35)
        return static_cast<int>(100 + value);
    if (value <= 135)
        return static_cast<int>(value);
    return std::nullopt;
}

enum class Field { Month, Day, Year };

std::array<Field, 3> FieldsOf(std::time_base::dateorder order)
{
    switch (order) {
    case std::time_base::dmy:
        return {Field::Day, Field::Month, Field::Year};
    case std::time_base::ymd:
        return {Field::Year, Field::Month, Field::Day};
    case std::time_base::ydm:
        return {Field::Year, Field::Day, Field::Month};
    default:
        return {Field::Month, Field::Day, Field::Year};
    }
}

std::wstring Text(LCID locale, LCTYPE type)
{
    wchar_t buffer[80];
    return GetLocaleInfoW(locale, type, buffer, 80) > 0 ? std::wstring(buffer) : std::wstring();
}

TimeGetSettings SettingsOf(LCID locale)
{
    TimeGetSettings settings;
    const std::wstring order = Text(locale, LOCALE_IDATE);
    settings.order = order == L"1"   ? std::time_base::dmy
                     : order == L"2" ? std::time_base::ymd
                     : order == L"0" ? std::time_base::mdy
                                     : std::time_base::no_order;
    const std::wstring separator = Text(locale, LOCALE_SDATE);
    settings.dateSeparator = separator.empty() ? L'/' : separator[0];
    settings.twentyFourHour = Text(locale, LOCALE_ITIME) == L"1";
    settings.am = Text(locale, LOCALE_S1159);
    settings.pm = Text(locale, LOCALE_S2359);
    for (LCTYPE i = 0; i < 12; ++i) {
        settings.months[i] = Text(locale, LOCALE_SMONTHNAME1 + i);
        settings.shortMonths[i] = Text(locale, LOCALE_SABBREVMONTHNAME1 + i);
    }
    // The locale counts from Monday, tm_wday from Sunday.
    for (LCTYPE i = 0; i < 7; ++i) {
        settings.weekdays[(i + 1) % 7] = Text(locale, LOCALE_SDAYNAME1 + i);
        settings.shortWeekdays[(i + 1) % 7] = Text(locale, LOCALE_SABBREVDAYNAME1 + i);
    }
    return settings;
}

} // namespace

time_get::time_get(TimeGetSettings settings, std::size_t refs)
    : std::time_get<wchar_t>(refs), m_settings(std::move(settings))
{
}

time_get::dateorder time_get::do_date_order() const
{
    return m_settings.order == no_order ? mdy : m_settings.order;
}

time_get::iter_type time_get::do_get_time(iter_type begin, iter_type end, std::ios_base&,
                                          std::ios_base::iostate& error, std::tm* time) const
{
    Reader in(begin, end, error);
    in.SkipSpaces();
    const std::optional<long> hour = in.Integer();
    if (!hour || *hour < 0 || (m_settings.twentyFourHour && *hour > 23) || !in.Take(L':')) {
        in.Fail();
        return begin;
    }
    const std::optional<long> minute = in.Integer();
    if (!minute || *minute < 0 || *minute > 59) {
        in.Fail();
        return begin;
    }
    long second = 0;
    if (in.Take(L':')) {
        const std::optional<long> read = in.Integer();
        if (!read || *read < 0 || *read > 59) {
            in.Fail();
            return begin;
        }
        second = *read;
    }
    long hours = *hour;
    if (!m_settings.twentyFourHour) {
        in.SkipSpaces();
        const std::wstring designator = in.AtEnd() ? std::wstring() : in.Word();
        if (SameText(designator, m_settings.pm) && hours != 12)
            hours += 12;
        else if (SameText(designator, m_settings.am) && hours == 12)
            hours = 0;
        else if (!designator.empty() && !SameText(designator, m_settings.am) &&
                 !SameText(designator, m_settings.pm)) {
            in.Fail();
            return begin;
        }
        if (hours >= 24) {
            in.Fail();
            return begin;
        }
    }
    time->tm_hour = static_cast<int>(hours);
    time->tm_min = static_cast<int>(*minute);
    time->tm_sec = static_cast<int>(second);
    return begin;
}

time_get::iter_type time_get::do_get_date(iter_type begin, iter_type end, std::ios_base&,
                                          std::ios_base::iostate& error, std::tm* time) const
{
    Reader in(begin, end, error);
    const std::wstring separators = std::wstring(L"/,: ") + m_settings.dateSeparator;
    std::array<Field, 3> roles = FieldsOf(do_date_order());
    std::size_t nextRole = 0;
    bool monthTaken = false;
    std::tm result = *time;
    for (int field = 0; field < 3; ++field) {
        in.Skip(separators);
        if (in.AtEnd()) {
            in.Fail();
            return begin;
        }
        if (std::iswalpha(in.Peek())) {
            const std::optional<int> month =
                FindName(in.Word(), m_settings.months, m_settings.shortMonths);
            if (!month || monthTaken) {
                in.Fail();
                return begin;
            }
            result.tm_mon = *month;
            monthTaken = true;
            continue;
        }
        while (nextRole < roles.size() && monthTaken && roles[nextRole] == Field::Month)
            ++nextRole;
        const std::optional<long> value = in.Integer();
        if (!value || nextRole >= roles.size()) {
            in.Fail();
            return begin;
        }
        const Field role = roles[nextRole++];
        if (role == Field::Month && *value >= 1 && *value <= 12) {
            result.tm_mon = static_cast<int>(*value - 1);
            monthTaken = true;
        } else if (role == Field::Day && *value >= 1 && *value <= 31) {
            result.tm_mday = static_cast<int>(*value);
        } else if (const std::optional<int> year = YearOf(*value); role == Field::Year && year) {
            result.tm_year = *year;
        } else {
            in.Fail();
            return begin;
        }
    }
    *time = result;
    return begin;
}

time_get::iter_type time_get::do_get_weekday(iter_type begin, iter_type end, std::ios_base&,
                                             std::ios_base::iostate& error, std::tm* time) const
{
    Reader in(begin, end, error);
    in.SkipSpaces();
    const std::optional<int> day = FindName(in.Word(), m_settings.weekdays,
                                            m_settings.shortWeekdays);
    if (day)
        time->tm_wday = *day;
    else
        in.Fail();
    return begin;
}

time_get::iter_type time_get::do_get_monthname(iter_type begin, iter_type end, std::ios_base&,
                                               std::ios_base::iostate& error, std::tm* time) const
{
    Reader in(begin, end, error);
    in.SkipSpaces();
    const std::optional<int> month = FindName(in.Word(), m_settings.months,
                                              m_settings.shortMonths);
    if (month)
        time->tm_mon = *month;
    else
        in.Fail();
    return begin;
}

time_get::iter_type time_get::do_get_year(iter_type begin, iter_type end, std::ios_base&,
                                          std::ios_base::iostate& error, std::tm* time) const
{
    Reader in(begin, end, error);
    in.SkipSpaces();
    const std::optional<long> value = in.Integer();
    const std::optional<int> year = value ? YearOf(*value) : std::nullopt;
    if (year)
        time->tm_year = *year;
    else
        in.Fail();
    return begin;
}

time_getEx::time_getEx(LCID locale, std::size_t refs) : time_get(SettingsOf(locale), refs) {}

} // namespace VSK
