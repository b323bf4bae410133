/*
 * Maps the preset menu's command ids to compressions and writes a compression as short text.
 * PresetRatio indexes a table by the id's offset in the command range, and FormatRatio picks a
 * notation by size and leaves the digits to ThreeDigits.
 */
#include "settings/vazordraw/zoom_ratios.h"

#include <array>
#include <iomanip>
#include <locale>
#include <sstream>

namespace VazorDraw {
namespace {

// Indexed by id - FirstPresetCommand, so 1137 gives 20. The command range sets the size: extend
// both together, or the added entries are zero.
constexpr std::array<double, PresetCommandEnd - FirstPresetCommand> PresetRatios{
    0.1,    0.2,    0.5,    1,      2,      5,      10,     20,     50,      100,     200,
    500,    1000,   2000,   5000,   10000,  20000,  50000,  100000, 200000,  500000};

// Three significant digits; from 999.5 up, where three would take an exponent ("1e+03"), the
// whole number.
std::wstring ThreeDigits(double value)
{
    std::wostringstream text;
    // Keeps the decimal point and leaves out digit grouping whatever the user's locale.
    text.imbue(std::locale::classic());
    if (value >= 999.5)
        text << std::fixed << std::setprecision(0);
    else
        text.precision(3);
    text << value;
    return text.str();
}

}  // namespace

std::optional<VSK::Rational> PresetRatio(UINT id)
{
    if (id < FirstPresetCommand || id >= PresetCommandEnd) return std::nullopt;
    return VSK::Rational::FromDouble(PresetRatios[id - FirstPresetCommand]);
}

VSK::String FormatRatio(LONGLONG numerator, LONGLONG denominator)
{
    // 2500 / 1 shows as "2.5k:1" and 1 / 4 as "x4".
    const double ratio = denominator != 0 ? static_cast<double>(numerator) / static_cast<double>(denominator) : 0.0;
    std::wstring text;
    if (ratio > 999.999)
        text = ThreeDigits(ratio / 1000) + L"k:1";
    else if (ratio >= 1.0)
        text = ThreeDigits(ratio) + L":1";
    else if (ratio > 0.0)
        text = L"x" + ThreeDigits(1.0 / ratio);
    else
        text = L"x?";
    return VSK::String(text.c_str());
}

}  // namespace VazorDraw
