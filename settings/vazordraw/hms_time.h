#pragma once

// One time value of the vazor's time axis split into hours, minutes and seconds, and its texts:
// elapsed times (1:05.25, 3.5 s), milliseconds (250 ms) and times of day (with AM/PM and " UT").
// The decimal point, time separator, 24-hour clock and AM/PM designators are the user's
// (VSK::LocaleInfo).

#include <ostream>

#include "foundation/wide_string.h"
#include "platform/win32/windows_types.h"

namespace VSK {

// A record's start and offset in seconds, as the time format reads them.
struct RecordTimes {
    double start = 0;
    double offset = 0;
};

class HMSTime {
public:
    // The time-format word: the low byte is the mode, the bits below change the layout.
    static constexpr ULONG ModeMask = 0xFF;
    static constexpr ULONG ModeRelative = 1;  // relative to a reference record
    static constexpr ULONG ModeAsGiven = 2;
    static constexpr ULONG ModeTimeOfDay = 3;
    static constexpr ULONG FormatRaw = 0x10000000;           // seconds, no minutes or hours
    static constexpr ULONG FormatMilliseconds = 0x20000000;  // outside mode 3
    static constexpr ULONG FormatWithOffset = 0x40000000;    // the record's offset counts; " UT"
    static constexpr ULONG FormatTotalSeconds = 0x80000000;

    // Display flags.
    static constexpr ULONG UnitLetters = 0x80000;      // "h", "m" and "s" marks
    static constexpr ULONG KeepZeros = 0x100000;       // trailing zeros kept
    static constexpr ULONG AllowUT = 0x200000;
    static constexpr ULONG HoursModulo24 = 0x2000000;
    static constexpr ULONG TwelveHour = 0x4000000;     // with AM/PM
    static constexpr ULONG HoursMinutes = 0x8000000;   // h:mm: layout, a lone ".0" kept
    static constexpr ULONG AppendUnit = 0x10000000;    // " s" or " ms"
    static constexpr ULONG Elapsed = 0x20000000;

    HMSTime() = default;
    // RoundStep follows the decimals (0.51 x 10^-decimals).
    HMSTime(ULONG format, ULONG display, int decimals);

    // Sets Format and Display for the mode and the value the mode gives.
    void SetFromTimeFormat(ULONG format, const RecordTimes& record, const RecordTimes& reference,
                           bool useAsGiven, double t);
    // Splits the value; one that would print as 60 seconds rounds up to the next minute.
    void SetSeconds(double value);
    void SetMicrosecondPrecision();
    // The value (hours modulo 24 with that display bit), round-up carry taken back.
    double TotalSeconds(ULONG display) const;
    void AddSeconds(double seconds);
    void Write(std::wostream& stream, ULONG display) const;
    String ToString() const;

    double Seconds = 0;  // within the minute; in raw mode the whole value
    ULONG Format = 0;
    ULONG Display = 0;
    int Minutes = 0;
    int Hours = 0;
    int Decimals = 0;
    double RoundStep = 0.51;
    // What the last round-up added: of the value's sign, 0 when none.
    double Carry = 0;
    bool Negative = false;  // the fields above hold the magnitude

private:
    bool Raw() const { return (Format & FormatRaw) != 0; }
    void RoundUp();
};

}  // namespace VSK
