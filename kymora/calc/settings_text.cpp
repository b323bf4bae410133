/*
 * Turns numbers into locale-independent text and joins them into the one line a calculation loads.
 */
#include "kymora/calc/settings_text.h"

#include "kymora/calc/calc_interfaces.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace kymora::calc {

std::wstring format_number(double value)
{
    // The shortest text of a double takes at most 24 characters, so to_chars cannot run out of
    // room.
    char digits[64];
    std::to_chars_result written;
    // Below 2^53 every integral double is an exact integer: write it without exponent.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0)
        written = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value));
    else
        written = std::to_chars(digits, digits + sizeof digits, value);
    return std::wstring(digits, written.ptr);
}

std::wstring settings_text(ULONG outputType, std::span<const double> numbers)
{
    std::wstring text;
    // An event calculation given 2.5 and 100 gets 0, 2.5, 100; others get 2.5, 100.
    if (outputType == CalcOutputEvents)
        text = L"0";
    for (const double number : numbers) {
        if (!text.empty())
            text += L'\t';
        text += format_number(number);
    }
    return text;
}

}  // namespace kymora::calc
