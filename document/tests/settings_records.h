#pragma once

// Settings records read back from streams, and streams that take only so many bytes.

#include <cstdint>
#include <string>

#include "document/models/model.h"
#include "document/tests/record_bytes.h"
#include "platform/com/com_ptr.h"
#include "platform/com/stream.h"

namespace document_tests {

ComPtr<IStream> StreamWith(const std::string& bytes);
// Everything the stream holds, whatever its position.
std::string BytesOf(IStream* stream);
// The model's state (or setup) record as its save writes it, without the stream header.
std::string ModelRecord(Tavrin::Model& model, bool setup);

// A memory stream that takes the first `budget` bytes written and fails every write after.
ComPtr<IStream> StreamFailingAfter(std::uint64_t budget);

// What the thread's error object says (the reason a persistence object left for the load that
// just failed), as a host takes it; empty without one.
std::wstring ErrorInfoText();

}  // namespace document_tests
