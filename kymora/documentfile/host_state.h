#pragma once

// The host state a recording's text format lacks: for every record and channel, the
// calibrated unit and the conversion to it.

#include "kymora/document.h"

#include <string>

namespace kymora {

std::string host_state_bytes(const Document& recording);
// Gives the recording's records and channels what the bytes hold. DocumentFileError when they
// are cut, of another version, or of another count of records or channels.
void apply_host_state(const std::string& bytes, Document& recording);

}  // namespace kymora
