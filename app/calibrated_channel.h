#pragma once

// What the commands say of a channel the module calibrated, as the host's first record of it
// carries the units: its units, the points they were made from and their line.

#include "kymora/document.h"
#include "platform/win32/windows_types.h"

#include <optional>
#include <string>

namespace app {

// Why no recording can hold the channel's samples in the units the module gave it, starting with
// `option`: a sample calibrated past the largest single-precision float, which a recording's
// samples are, with the range its samples span before and after; none when every one fits.
std::optional<std::string> unrecordable_samples(const kymora::Document& recording, const std::string& option,
                                                LONG channel);

// `NAME channel N "TITLE": BASE -> CALIBRATED`, then its points and its line
// (calibrated = scale x + offset), on standard output.
void print_calibrated_channel(const kymora::Document& recording, const char* name, LONG channel);

}  // namespace app
