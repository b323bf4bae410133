#pragma once

// The document's commands that take a calibration point from the selection of the vazor view:
// 273 pressure, 274 conductance, 283 volume, 286 known volume, 288 phase, 289 magnitude.

#include "platform/win32/windows_types.h"

class MOXMessageSender;

namespace Tavrin {

class TavrinDocument;

// Sends document command N with the point (0 the first or low, 1 the second or high) through
// the sender.
template <unsigned N>
void SendSampleCommand(MOXMessageSender& sender, TavrinDocument& document, LONG point);

}  // namespace Tavrin
