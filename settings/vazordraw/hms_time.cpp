/*
 * Splits a time in seconds into sign, hours, minutes and seconds and writes it as text in the
 * user's locale. SetFromTimeFormat picks the value and hands it to SetSeconds, which fills the
 * fields; AddSeconds moves them, and Write and ToString read them. Seconds that would print as 60
 * are rounded up to the next minute, and the amount added is kept in Carry so that later
 * arithmetic starts from the unrounded time. In raw mode the fields are not split, and Seconds
 * holds the whole signed value.
 */
#include "settings/vazordraw/hms_time.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "foundation/locale_info.h"
#include "foundation/string_streams.h"

namespace VSK {
namespace {

constexpr double Tiny = 0.000001;

// Rounds towards minus infinity for a positive divisor, where plain division rounds towards zero:
// -1 by 60 gives -1, not 0. AddSeconds needs this to borrow an hour for negative minutes.
long long FloorDiv(long long value, long long divisor)
{
    long long quotient = value / divisor;
    if (value % divisor != 0 && value < 0) --quotient;
    return quotient;
}

// Fixed notation with the given decimals and the user's decimal point, whatever the C
// runtime's or the stream's locale.
std::wstring Fixed(double value, int decimals, wchar_t point)
{
    // The largest double has 309 digits before the point, which leaves room for a sign, the point
    // and 89 decimals.
    char digits[400];
    const auto written = std::to_chars(digits, digits + sizeof digits, value,
                                       std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    std::wstring text(digits, written.ptr);
    for (wchar_t& unit : text)
        if (unit == L'.') unit = point;
    return text;
}

// Trailing zeros go, but never the digit right after the decimal point (1.500 gives 1.5,
// 1.000 gives 1.0).
void StripZeros(std::wstring& text, wchar_t point)
{
    const std::size_t at = text.find(point);
    if (at == std::wstring::npos) return;
    std::size_t end = text.size();
    while (end > at + 2 && text[end - 1] == L'0') --end;
    text.resize(end);
}

std::wstring TwoDigits(long long value)
{
    std::wstring text = std::to_wstring(value);
    return text.size() < 2 ? L"0" + text : text;
}

}  // namespace

// RoundStep is slightly more than half a unit of the last decimal shown, 0.0051 for two decimals,
// so RoundUp also catches values that binary rounding leaves just short of the half.
HMSTime::HMSTime(ULONG format, ULONG display, int decimals)
    : Format(format), Display(display), Decimals(decimals), RoundStep(0.51 * std::pow(10.0, -decimals))
{
}

// With useAsGiven, t is taken unchanged; otherwise it counts from the record's start. A relative
// time for a record starting at 100, a reference at 40 and t = 5 is 65. An unknown mode returns
// with Format and Display already replaced but the time fields as they were.
void HMSTime::SetFromTimeFormat(ULONG format, const RecordTimes& record,
                                const RecordTimes& reference, bool useAsGiven, double t)
{
    Format = format;
    Display = 0;
    double value = t;
    switch (format & ModeMask) {
    case ModeRelative:
        Display = Elapsed;
        if (!useAsGiven) {
            // The offsets count when both are finite; using one alone would shift the difference
            // by that whole offset.
            value = std::isfinite(record.offset) && std::isfinite(reference.offset)
                        ? (record.start + record.offset) - (reference.start + reference.offset) + t
                        : record.start - reference.start + t;
        }
        break;
    case ModeAsGiven:
        Display = Elapsed;
        break;
    case ModeTimeOfDay:
        if (!LocaleInfo::Is24HourTime() && (format & FormatWithOffset) == 0)
            Display |= TwelveHour;
        if (!useAsGiven) {
            value = (format & FormatWithOffset) == 0 ? record.start + t
                    : std::isfinite(record.offset) ? record.start + record.offset + t
                                                   : record.start + t;
        }
        break;
    default:
        return;
    }
    SetSeconds(value);
}

void HMSTime::SetSeconds(double value)
{
    if (Raw()) {
        Seconds = value;
        return;
    }
    Negative = value < 0;
    const double magnitude = std::fabs(value);
    Seconds = std::fmod(magnitude, 60.0);
    // RoundUp leaves Carry alone when it does not round, so an old amount must be cleared first.
    Carry = 0;
    // (magnitude - Seconds) is a whole number of minutes; rounding keeps a value just below a
    // minute from landing in the next.
    const long long wholeMinutes = std::llround((magnitude - Seconds) / 60.0);
    // 3725.5 leaves 5.5 seconds and 62 whole minutes, so 2 minutes and 1 hour. Hours are not
    // limited to a day.
    Minutes = static_cast<int>(wholeMinutes % 60);
    Hours = static_cast<int>(wholeMinutes / 60);
    RoundUp();
}

void HMSTime::SetMicrosecondPrecision()
{
    RoundStep = 0.51e-6;
    if (Decimals == 6) return;
    Decimals = 6;
    // Splits the time again from its unrounded total: 59.996, held as one minute at two decimals,
    // becomes 59.996 seconds again.
    SetSeconds(TotalSeconds(Display));
}

double HMSTime::TotalSeconds(ULONG display) const
{
    if (Raw()) return Seconds;
    const int hours = (display & HoursModulo24) != 0 ? Hours % 24 : Hours;
    const double magnitude = (static_cast<double>(hours) * 60.0 + Minutes) * 60.0 + Seconds;
    // Carry has the sign of the time, so one subtraction serves both directions: 60 - 0.004 gives
    // 59.996, and -60 + 0.004 gives -59.996.
    return (Negative ? -magnitude : magnitude) - Carry;
}

void HMSTime::AddSeconds(double seconds)
{
    if (Raw()) {
        Seconds += seconds;
        return;
    }
    // The fields hold the magnitude, so the round-up is taken back, and the step added, in
    // the magnitude's direction.
    Seconds -= std::fabs(Carry);
    Carry = 0;
    Seconds += Negative ? -seconds : seconds;

    // Brings seconds into 0 to 60 and minutes into 0 to 59 by borrowing from the next field, so a
    // negative total shows up in the hours alone.
    const auto normalise = [](double& s, long long& minutes, long long& hours) {
        const long long wholeMinutes = static_cast<long long>(std::floor(s / 60.0));
        s -= static_cast<double>(wholeMinutes) * 60.0;
        minutes += wholeMinutes;
        const long long wholeHours = FloorDiv(minutes, 60);
        minutes -= wholeHours * 60;
        hours += wholeHours;
    };
    double s = Seconds;
    long long minutes = Minutes;
    long long hours = Hours;
    normalise(s, minutes, hours);
    if (hours < 0) {  // passed zero: the sign flips
        // Five seconds less eight first normalises to -1 h 59 min 57 s. Negating all three fields
        // and normalising again gives 0 h 0 min 3 s, now marked negative.
        Negative = !Negative;
        s = -s;
        minutes = -minutes;
        hours = -hours;
        normalise(s, minutes, hours);
    }
    Seconds = s;
    Minutes = static_cast<int>(minutes);
    Hours = static_cast<int>(hours);
    RoundUp();
}

// With two decimals, 59.996 is 0.004 short of a minute, less than the RoundStep of 0.0051, so it
// becomes the next full minute with Carry 0.004. Without this Write would show 60.00 seconds.
void HMSTime::RoundUp()
{
    if (!(RoundStep > 60.0 - Seconds)) return;
    Carry = Negative ? -(60.0 - Seconds) : 60.0 - Seconds;
    Seconds = 0;
    if (++Minutes == 60) {
        Minutes = 0;
        ++Hours;
    }
}

void HMSTime::Write(std::wostream& stream, ULONG display) const
{
    const LocaleInfo& locale = LocaleInfo::Get();
    const wchar_t point = locale.DecimalSeparator()[0] != 0 ? locale.DecimalSeparator()[0] : L'.';
    const std::wstring separator = locale.TimeSeparator();
    if (Raw()) {
        std::wstring number = Fixed(Seconds, Decimals, point);
        if ((display & KeepZeros) == 0) StripZeros(number, point);
        stream << number;
        return;
    }
    // Elapsed times run past 24 hours and have no AM or PM, so Elapsed overrides both flags; other
    // times wrap at midnight.
    const ULONG flags = (display & Elapsed) != 0 ? display & ~(HoursModulo24 | TwelveHour)
                                                 : display | HoursModulo24;
    const std::wstring hourMark = (flags & UnitLetters) != 0 ? L"h" : separator;
    const std::wstring minuteMark = (flags & UnitLetters) != 0 ? L"m" : separator;
    const bool milliseconds =
        (Format & FormatMilliseconds) != 0 && (Format & ModeMask) != ModeTimeOfDay;
    const int hours24 = (flags & HoursModulo24) != 0 ? Hours % 24 : Hours;

    std::wstring text;
    std::wstring number;
    if (milliseconds) {
        number = Fixed(TotalSeconds(flags) * 1000.0, Decimals, point);
    } else if ((Format & FormatTotalSeconds) != 0) {
        number = Fixed(TotalSeconds(flags), Decimals, point);
    } else {
        // Fields hold the magnitude, so the sign is written here, but not for a time that shows as
        // zero. The two branches above get it from the signed total.
        if (Negative && !(Seconds <= Tiny && Minutes == 0 && Hours == 0)) text += L"-";
        int h = hours24;
        if ((flags & TwelveHour) != 0) h = h == 0 ? 12 : h > 12 ? h - 12 : h;
        // Stays true except for elapsed times under a minute: 5.5 s is written as 5.5, but 65.5 s
        // as 1:05.5 with a colon separator.
        bool leadingZero = true;
        if ((flags & HoursMinutes) != 0) {
            text += std::to_wstring(h) + separator + TwoDigits(Minutes) + separator;
        } else if ((flags & Elapsed) != 0) {
            if (Hours != 0)
                text += std::to_wstring(h) + hourMark + TwoDigits(Minutes) + minuteMark;
            else if (Minutes == 0)
                leadingZero = false;
            else
                text += std::to_wstring(Minutes) + minuteMark;
        } else {
            text += std::to_wstring(h) + separator + TwoDigits(Minutes) + separator;
        }
        number = Fixed(Seconds > Tiny ? Seconds : 0.0, Decimals, point);
        // Two-digit seconds, counted on the rounded number: 9.996 with two decimals is 10.00.
        const std::size_t digits = std::min(number.find(point), number.size());
        if (leadingZero && digits < 2) text += L"0";
    }
    if ((flags & KeepZeros) == 0) {
        StripZeros(number, point);
        // StripZeros keeps one digit after the point, so 5.00 arrives here as 5.0 and is cut to 5;
        // with HoursMinutes the .0 stays.
        const std::wstring loneZero = std::wstring(1, point) + L"0";
        if ((flags & HoursMinutes) == 0 && number.size() >= 2 &&
            number.compare(number.size() - 2, 2, loneZero) == 0)
            number.resize(number.size() - 2);
    }
    text += number;
    if ((flags & UnitLetters) != 0) text += L"s";
    // Uses the 24-hour value, since `h` has already been folded to 1 to 12.
    if ((flags & TwelveHour) != 0)
        text += std::wstring(L" ") + (hours24 % 24 < 12 ? locale.AMDesignator() : locale.PMDesignator());
    // A plain s is added where the number alone is the time, not after hours or minutes.
    if ((flags & AppendUnit) != 0) {
        if (milliseconds)
            text += L" ms";
        else if ((Format & FormatTotalSeconds) != 0 ||
                 (Minutes == 0 && Hours == 0 && (flags & Elapsed) != 0))
            text += L" s";
    }
    if ((flags & AllowUT) != 0 && (Format & FormatWithOffset) != 0 && (flags & Elapsed) == 0)
        text += L" UT";
    stream << text;
}

String HMSTime::ToString() const
{
    OStringStream stream;
    Write(stream, Display);
    return stream.Str();
}

}  // namespace VSK
