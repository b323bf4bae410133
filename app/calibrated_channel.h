#pragma once

// What the commands say of a channel the module calibrated, as the host's first record of it
// carries the units: its units, the points they were made from and their line.

#include "kymora/document.h"
#include "platform/win32/windows_types.h"

namespace app {

// `NAME channel N "TITLE": BASE -> CALIBRATED`, then its points and its line
// (calibrated = scale x + offset), on standard output.
void print_calibrated_channel(const kymora::Document& recording, const char* name, LONG channel);

}  // namespace app
