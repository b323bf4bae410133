#pragma once

// A saved document whose module state stream (stream 0: the models' state records, then the
// calibrators' cache) is changed in its bytes, as an earlier version could store it or a damaged
// file holds it.

#include "kymora/documentfile/document_file.h"

#include <cstddef>
#include <string>

namespace app::testing {

void StoreDocument(const std::string& path, const kymora::DocumentFile& file);

// `document` written at `path` with `replacement` laid over stream 0 from `at` bytes past the
// start of `sought`, which the stream holds once; where it does not, the test fails and
// `document` is answered unchanged.
std::string PatchedState(const std::string& document, const std::string& path, const std::string& sought,
                         std::size_t at, const std::string& replacement);

}  // namespace app::testing
