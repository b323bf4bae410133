#pragma once

// The zoom bar's fixed compressions, the items of its drop-down menu, and the text a
// compression shows as.

#include <optional>

#include "foundation/wide_string.h"
#include "platform/win32/windows_types.h"
#include "settings/vazordraw/rational.h"

namespace VazorDraw {

// The preset commands are [FirstPresetCommand, PresetCommandEnd).
inline constexpr UINT FirstPresetCommand = 1130;
inline constexpr UINT PresetCommandEnd = 1151;

// The compression of a preset command as a normalised fraction; nothing for another id.
std::optional<VSK::Rational> PresetRatio(UINT id);

// n / d with 3 significant digits: "5k:1" above 999.999, "2:1" from 1, "x10" below 1 and
// "x?" for 0 (and for what is no compression: a zero denominator or a negative ratio).
VSK::String FormatRatio(LONGLONG numerator, LONGLONG denominator);

}  // namespace VazorDraw
