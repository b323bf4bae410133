/*
 * Turns typed values such as "250uL" into the numbers the module's settings hold. split_prefix is
 * the base of it: the functions that build a ShownUnit use it to part a unit into multiplier and
 * base, and stored_value uses it again on the typed unit. A value goes through typed_number first
 * and then, with the ShownUnit of its channel or record, through stored_value.
 */
#include "app/calibration_values.h"

#include "app/text_output.h"
#include "app/usage_error.h"
#include "kymora/calc/units_object.h"
#include "kymora/utf8.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {

struct Prefix {
    wchar_t letter;
    double multiplier;
};

// Micro as "u", the micro sign and the Greek letter mu, which text from other programs uses too.
constexpr Prefix prefixes[] = {{L'a', 1e-18}, {L'f', 1e-15},    {L'p', 1e-12},    {L'n', 1e-9},
                               {L'u', 1e-6},  {L'\u00B5', 1e-6}, {L'\u03BC', 1e-6}, {L'm', 1e-3},
                               {L'k', 1e3},   {L'M', 1e6},       {L'G', 1e9}};

}  // namespace

std::optional<PrefixedUnit> split_prefix(std::wstring_view unit, std::wstring_view base)
{
    if (unit == base) return PrefixedUnit{1.0, std::wstring(base)};
    // The length test comes first, so substr(1) is not reached with an empty unit, where it would
    // throw. "mL" passes for base "L"; "mmL" is too long.
    if (unit.size() != base.size() + 1 || unit.substr(1) != base) return std::nullopt;
    for (const Prefix& prefix : prefixes)
        if (prefix.letter == unit.front()) return PrefixedUnit{prefix.multiplier, std::wstring(base)};
    return std::nullopt;
}

bool is_volume_unit(std::wstring_view unit)
{
    return split_prefix(unit, L"L") || split_prefix(unit, L"l");
}

ShownUnit record_unit(std::wstring_view text, std::wstring_view base)
{
    const std::optional<PrefixedUnit> unit = split_prefix(text, base);
    // "mS" with base "S" gives multiplier and stored value 1e-3. A text that does not fit the base
    // becomes its own base, with 1 for both.
    return {std::wstring(text), unit.value_or(PrefixedUnit{1.0, std::wstring(text)}), unit ? unit->multiplier : 1.0};
}

ShownUnit channel_unit(const std::wstring& text)
{
    // Stored stays 1 even for a prefixed unit: "mV" has multiplier 1e-3, yet its raw values are
    // held in mV.
    for (const wchar_t* base : {L"L", L"l", L"S", L"V"})
        if (const std::optional<PrefixedUnit> unit = split_prefix(text, base)) return {text, *unit, 1.0};
    return {text, {1.0, text}, 1.0};
}

ShownUnit shown_channel_unit(const kymora::Document& recording, std::size_t channel)
{
    ShownUnit shown = channel_unit(recording.channel(channel).unit());
    // The prefix is read from record 0; without records the stored factor stays 1.
    if (recording.record_count() > 0)
        shown.stored = kymora::calc::prefix_multiplier(recording.record(0).channel(channel).conversion.prefix_index);
    return shown;
}

std::optional<TypedNumber> typed_number(std::string_view text)
{
    TypedNumber typed;
    const char* const end = text.data() + text.size();
    const auto [after, error] = std::from_chars(text.data(), end, typed.number);
    // from_chars also accepts "inf" and "nan", which the finite test turns away.
    if (text.empty() || error != std::errc() || !std::isfinite(typed.number)) return std::nullopt;
    const std::optional<std::wstring> unit = kymora::decode_utf8(std::string_view(after, end));
    if (!unit) return std::nullopt;
    typed.unit = *unit;
    return typed;
}

double stored_value(const std::string& option, const TypedNumber& typed, const ShownUnit& shown)
{
    // A bare number is taken to be in the shown unit already.
    if (typed.unit.empty()) return typed.number * shown.stored;
    const std::optional<PrefixedUnit> unit = split_prefix(typed.unit, shown.unit.base);
    if (!unit)
        throw UsageError(option + ": " + quoted_text(typed.unit) + " is no unit of " + quoted_text(shown.unit.base) +
                         ": give the value in " + quoted_text(shown.text) + " (the unit the channel shows there)");
    // To the base, then to the shown unit, then to the stored one: "250uL" shown in mL and stored
    // in L is 250 * 1e-6 / 1e-3 * 1e-3 = 2.5e-4.
    return typed.number * unit->multiplier / shown.unit.multiplier * shown.stored;
}

}  // namespace app
