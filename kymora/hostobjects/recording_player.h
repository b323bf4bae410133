#pragma once

#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/hostobjects_api.h"

#include <cstdint>
#include <functional>

namespace kymora {
class Document;
}

namespace kymora::hostobjects {

// Plays a recording into a host document as the host records: sampling starts, then each of
// the recording's records is added to the document and grows by `block` ticks at a time (every
// channel), and ends; then sampling stops. The document's online-data sinks hear each step in
// that order (IOnlineDataSink slots 4, 5, 6 per block, 7, then 8): a record has stopped growing
// before its end is told, and the document samples until every record has ended. Each record
// keeps the source record's units and conversions. `progress` hears the share of the ticks
// played (0 to 1) after every block. Throws std::invalid_argument when the document's channels
// are not the recording's or `block` is 0.
KYMORA_HOSTOBJECTS_API void play_recording(HostDocument& host, const kymora::Document& recording,
                                           std::int64_t block,
                                           const std::function<void(double)>& progress = {});

}  // namespace kymora::hostobjects
