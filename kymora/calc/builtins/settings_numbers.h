#pragma once

#include "foundation/ivsk_string.h"

#include <optional>
#include <string>
#include <vector>

namespace kymora::calc {

// The numbers of a settings text, up to its first NUL, separated by white space, in the
// classic locale; nullopt when anything else stands there.
std::optional<std::vector<double>> settings_numbers(IVSKString* text);

// A settings text of the numbers, TAB-separated and NUL-terminated, as a new host string.
IVSKString* make_settings_text(const std::vector<double>& numbers);

}  // namespace kymora::calc
