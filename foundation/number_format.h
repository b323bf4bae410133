#pragma once

#include <string>

#include "foundation/wide_string.h"

namespace VSK {

// Mode bits of FormatDouble.
constexpr int FormatFixed = 0;
constexpr int FormatDefault = 1;
constexpr int FormatScientific = 3;
constexpr int FormatClassicLocale = static_cast<int>(0x80000000u);

// Writes value with precision digits in the notation of mode (bits 0-1: 0 or 2 fixed, 1 the
// stream's default, 3 scientific), in the global locale unless FormatClassicLocale is set, and
// trims the text to the fewest characters that carry it: zeros after the decimal point, a '+'
// and leading zeros of the exponent. False when the stream fails.
bool FormatDouble(std::wstring& out, int precision, double value, int mode);

// The integer in the global locale.
std::wstring IntToString(int value);

// Equal, or both below 1e-32 in magnitude, or closer than 1e-13 relative to the smaller
// magnitude; never for a NaN.
bool IsNearlyEqual(double a, double b);

} // namespace VSK

namespace Tavrin {

// The value in the user's notation, with a notation and precision chosen by its magnitude.
VSK::String FormatDouble(double value);

// The value of a text in the user's notation, white space around it ignored, and anything
// after a number too: an empty text gives NoValueNaN, one that is not a number InvalidNaN.
double ParseDouble(const std::wstring& text);

} // namespace Tavrin
