#pragma once

// The SI prefixes of the host's units, by their prefix index, and the texts that are a prefix
// before a unit.

#include "kymora/kymora_api.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kymora {

// Index 1 (or 8) is no prefix; 2 a, 3 f, 4 p, 5 n, 6 µ, 7 m, 9 k, 10 M, 11 G. Any other index
// is no prefix.
struct UnitPrefix {
    wchar_t letter = 0;  // 0 for none; micro is U+00B5
    int exponent = 0;    // of 10
};
KYMORA_API UnitPrefix unit_prefix(std::int32_t index) noexcept;

// A unit's text split into its prefix's index and the unit the prefix stands before.
struct PrefixedUnitText {
    std::int32_t prefix_index;
    std::wstring_view unit;
};

// The prefix and unit a text spells when it is one of the prefixes above before a unit that
// takes prefixes: "mL", "µS", "kPa". Micro may be written µ (U+00B5), μ (U+03BC) or u. The
// units: L and l, S, V, A, Ω, F, Pa, N, J, W, g, m, s, Hz, mol. Anything else is a unit of its
// own: a unit alone ("L"), a unit these do not prefix ("mmHg", "RVU", "bpm", "%"), a compound
// ("mL/min").
KYMORA_API std::optional<PrefixedUnitText> split_unit_prefix(std::wstring_view text) noexcept;

}  // namespace kymora
