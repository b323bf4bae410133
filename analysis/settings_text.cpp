/*
 * Converts numbers to and from the settings text of the calculations. Writing goes through
 * Shortest or Widen to a TAB-separated string; reading opens a classic-locale stream that ends at
 * the first NUL and takes one value per call. LimitFromSettings then turns a limit read as a
 * double into a 32-bit tick or record.
 */
#include "analysis/settings_text.h"

#include "foundation/wide_string.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <system_error>

namespace EEH3 {
namespace {

template <class T>
std::wstring Widen(T value)
{
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room and its error code is not examined.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::wstring(buffer, result.ptr);
}

// Integral values below 2^53 in plain decimal ("2147483647", not "2.147483647e+09").
template <class T>
std::wstring Shortest(T value)
{
    // Below 2^53 the cast to 64 bits is exact. Infinities and NaN fail the first test and never
    // reach the cast; 0.5 fails the second and is written as it is.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9007199254740992.0)
        return Widen(static_cast<std::int64_t>(value));
    return Widen(value);
}

template <class T>
bool Extract(std::wistream& in, T& value)
{
    // A failed extraction may itself store a value such as 0, so it goes into a local and the
    // caller's default survives.
    T read{};
    if (!(in >> read))
        return false;
    value = read;
    return true;
}

}  // namespace

std::wstring FormatSettingsNumber(double value) { return Shortest(value); }

std::wstring FormatSettingsNumber(float value) { return Shortest(value); }

std::wstring FormatSettingsNumber(std::int32_t value) { return Widen(value); }

SettingsTextWriter& SettingsTextWriter::Add(const std::wstring& number)
{
    if (!text_.empty())
        text_ += L'\t';
    text_ += number;
    return *this;
}

std::wistringstream OpenSettingsText(std::wstring_view text)
{
    // Without a NUL, find gives npos and substr takes the whole text.
    const std::size_t end = text.find(L'\0');
    std::wistringstream in(std::wstring(text.substr(0, end)));
    in.imbue(std::locale::classic());
    return in;
}

std::wistringstream OpenSettingsText(IVSKString* text)
{
    if (text == nullptr)
        return OpenSettingsText(std::wstring_view());
    const VSK::String value = VSK::String::FromValue(text);
    return OpenSettingsText(std::wstring_view(value.CStr(), value.Length()));
}

bool ReadSettingsValue(std::wistream& in, double& value) { return Extract(in, value); }

bool ReadSettingsValue(std::wistream& in, float& value) { return Extract(in, value); }

bool ReadSettingsValue(std::wistream& in, std::int32_t& value) { return Extract(in, value); }

LONG LimitFromSettings(double value)
{
    constexpr double OldNoLimit = 2147480000.0;
    if (std::isnan(value))
        return 0;
    // Compared before the range checks: the value fits 32 bits and would otherwise come back as an
    // ordinary tick.
    if (value == OldNoLimit)
        return std::numeric_limits<LONG>::max();
    const double rounded = std::round(value);
    // The bounds are tested as doubles because casting a value outside the range of LONG is
    // undefined; infinities end here too.
    if (rounded >= 2147483647.0)
        return std::numeric_limits<LONG>::max();
    if (rounded <= -2147483648.0)
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(rounded);
}

}  // namespace EEH3
