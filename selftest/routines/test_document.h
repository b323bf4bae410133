#pragma once

// The routines' operations on the host test object: its virtual channels, and start positions
// through its own numbering of positions.

#include <string>
#include <vector>

#include "host/host_test_object.h"

namespace stdtests {

// Makes one virtual channel of the document per expression, in order, and gives it the
// expression. A channel the document refuses fails the case ("hr==S_OK"); the channels made
// before it stay.
void AddVirtualChannels(const std::vector<std::wstring>& expressions, IUnknown* hostObject);

// The tick the document's own index of (record, tick) stands for; `tick` when the document
// leaves the position alone.
LONG ConvertStartPosition(LONG record, LONG tick, IHostTestObject* hostObject);

}  // namespace stdtests
