#pragma once

#include "kymora/calc/calc_api.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/channel.h"

#include <cstdint>

namespace kymora::calc {

class CalcDocument;

// Channel references the document's data interface hands out: a recorded channel by its index,
// a virtual channel by this base plus its index; the kind word is 0.
inline constexpr std::uint32_t VirtualChannelBase = 0x10000;
static_assert(VirtualChannelBase >= most_channels, "a recorded channel's index is below the virtual channels'");

// The document's data interface over its calculation engine, with one reference for the
// caller. The engine must outlive it.
KYMORA_CALC_API IDocumentData* create_document_data(CalcDocument& engine);

}  // namespace kymora::calc
