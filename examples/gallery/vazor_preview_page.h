#pragma once

// The preview vazor's window with all its bars, over a simulated pressure with its grid, trace
// and detected beats: the recorded data, and while the host's sampler plays a recording into it.

#include "examples/gallery/pages.h"

namespace gallery::vazor {

constexpr int PreviewWidth = 560;
constexpr int PreviewHeight = 240;

}  // namespace gallery::vazor
