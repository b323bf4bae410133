#pragma once

// The host state a recording's samples lack: for every record and channel, the calibrated
// unit and the conversion to it.

#include "kymora/document.h"
#include "kymora/documentfile/stream_fields.h"

namespace kymora {

void write_host_state(StreamWriter& out, const Document& recording);
// Gives the recording's records and channels what the stream holds. DocumentFileError when it
// is cut, of another version, or of another count of records or channels; nothing is applied
// then.
void apply_host_state(StreamReader& in, Document& recording);

}  // namespace kymora
