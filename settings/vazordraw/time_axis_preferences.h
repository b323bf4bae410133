#pragma once

// The host's preferences of a channel's time axis as the grid keeps them: two guide lines
// across the lane (each enabled and shown, at a value, in a colour, with two texts) and three
// further options and values.

#include <limits>

#include "foundation/wide_string.h"
#include "host/data_document_interfaces.h"
#include "platform/win32/gdi.h"

namespace VSK {

// Flags of the preferences.
inline constexpr ULONG GuideLine1Enabled = 0x01;
inline constexpr ULONG GuideLine2Enabled = 0x02;
inline constexpr ULONG GuideLine1Shown = 0x20;
inline constexpr ULONG GuideLine2Shown = 0x40;
// A guide line's colour until the host gives one.
inline constexpr COLORREF DefaultGuideLineColour = RGB(255, 0, 0);

struct TimeAxisPreferences {
    double guideValues[2] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::quiet_NaN()};
    VSK::String guideTexts[4];  // two per guide line
    COLORREF guideColours[2] = {DefaultGuideLineColour, DefaultGuideLineColour};
    LONG values[3] = {0, 0, 0};
    // Guide lines enabled (bits 0, 1) and shown (bits 5, 6); the host's options (bits 2 to 4).
    ULONG flags = 0;
};

// Asks the host's object service for the channel's guide lines (0x800C0084 and 0x800C0086,
// items 1 and 2) and options (0x800C0085) and keeps the answers; what the host does not answer
// stays as it was.
void GetTimeAxisPreferences(IHostObjectService* host, LONG channel,
                            TimeAxisPreferences& preferences);

}  // namespace VSK
