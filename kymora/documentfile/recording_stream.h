#pragma once

// The document file's Recording stream: the host document's channels, records and samples,
// written and read a block at a time (docs/document-file.md gives its bytes).

#include "kymora/document.h"
#include "platform/com/storage.h"

namespace kymora {

// The samples as 32-bit floats, straight from the document's sample stores. DocumentFileError,
// before anything is written, for a document the stream cannot hold; and when the stream
// refuses a write.
void write_recording_stream(IStream& stream, const Document& recording);

// A new document from the stream, of either version: the samples, or the text of the
// recording format that files saved before them hold. DocumentFileError (or RecordingError,
// for the text) when it does not read; nothing is half-read.
Document read_recording_stream(IStream& stream);

}  // namespace kymora
