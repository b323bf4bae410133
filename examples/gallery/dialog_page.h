#pragma once

// The dialog page: a dialog of many controls made from the gallery's dialog resource, with
// where each control was drawn, for the test that pins its pixels.

#include <map>

#include "platform/win32/standin_image.h"

namespace gallery::dialog {

constexpr int DialogId = 500;
constexpr int Pressure = 501;
constexpr int Volume = 502;
constexpr int Automatic = 503;
constexpr int Manual = 504;
constexpr int Threshold = 505;
constexpr int ThresholdSpin = 506;
constexpr int ExcludeEctopic = 507;
constexpr int ShowMarkers = 508;
constexpr int Smoothing = 509;
constexpr int Parameters = 510;
constexpr int Beats = 511;

struct Picture {
    standin::Image image;
    // Each control's rectangle in the picture, by id.
    std::map<int, RECT> controls;
};

// The dialog filled in (channels chosen, automatic detection, ectopic beats excluded, a
// parameter and a beat selected) at the monitor's DPI.
Picture DrawDialog(unsigned dpi);

}  // namespace gallery::dialog
