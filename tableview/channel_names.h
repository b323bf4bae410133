#pragma once

// The names a grid shows for channel cells: the host document's channel titles by index.

#include <memory>

#include "platform/com/unknown.h"
#include "tableview/grid_control.h"

namespace VSK {

// A new map of the source document's channel titles under their indices; empty without a
// source. A document without channels still names channel 0, with an empty title.
std::shared_ptr<TVF_Grid::ChannelNames> CollectIndexedStrings(IUnknown* channelSource);

}  // namespace VSK
