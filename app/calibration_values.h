#pragma once

// The values `kymora calibrate` takes as a user types them into a workflow step: each in the
// unit the channel shows at that step, or with a unit written after it ("0.1L", "250uL"), and
// turned into what the module's settings hold.

#include "kymora/document.h"

#include <optional>
#include <string>
#include <string_view>

namespace app {

// A unit as a prefix and a base: "mL" is 1e-3 of "L".
struct PrefixedUnit {
    double multiplier = 1.0;
    std::wstring base;
};

// The unit with one of the SI prefixes a, f, p, n, u or µ (or μ), m, k, M, G before `base`, or
// `base` alone; none for any other text.
std::optional<PrefixedUnit> split_prefix(std::wstring_view unit, std::wstring_view base);

// Whether a channel's unit is one of volume: litres with or without a prefix ("mL", "ul").
bool is_volume_unit(std::wstring_view unit);

// The unit a value is typed in, and what the module's setting holds for one of it: `stored`
// per unit typed. Values with a unit of their own are turned into this one first; their unit
// must have the same base.
struct ShownUnit {
    std::wstring text;
    PrefixedUnit unit;
    double stored = 1.0;
};

// The unit the module holds as a unit record ("mS": stored in S) or a channel's own unit, whose
// raw values the module holds as they are.
ShownUnit record_unit(std::wstring_view text, std::wstring_view base);
ShownUnit channel_unit(const std::wstring& text);
// The unit a recording's channel shows before any calibration: a value in it is held in its
// unprefixed unit when the records keep the prefix apart ("mL" read from a text: 1e-3 L).
ShownUnit shown_channel_unit(const kymora::Document& recording, std::size_t channel);

// A number as typed, with the unit written right after it (empty when none).
struct TypedNumber {
    double number = 0.0;
    std::wstring unit;
};

// "0.1L" as 0.1 and "L"; none when the text does not begin with a number or its unit is not
// UTF-8.
std::optional<TypedNumber> typed_number(std::string_view text);

// The value the module's setting holds for the typed number; UsageError, naming the option and
// the unit shown, when its unit is not one of the shown unit's base.
double stored_value(const std::string& option, const TypedNumber& typed, const ShownUnit& shown);

}  // namespace app
