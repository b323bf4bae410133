/*
 * Rewrites a saved document with a few bytes of stream 0 overlaid, by reading it into memory,
 * editing the stream there and storing the whole at another path.
 */
#include "app/tests/patched_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace app::testing {

void StoreDocument(const std::string& path, const kymora::DocumentFile& file)
{
    const std::string bytes = kymora::document_file_bytes(file.recording, file.streams);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string PatchedState(const std::string& document, const std::string& path, const std::string& sought,
                         std::size_t at, const std::string& replacement)
{
    kymora::DocumentFile file = kymora::read_document_file(document);
    const auto state = std::find_if(file.streams.begin(), file.streams.end(),
                                    [](const kymora::ModuleStream& s) { return s.index == 0; });
    EXPECT_NE(state, file.streams.end());
    // EXPECT_NE records the failure but does not return, so this keeps the end iterator from being
    // dereferenced below.
    if (state == file.streams.end()) return document;
    const std::size_t found = state->bytes.find(sought);
    EXPECT_NE(found, std::string::npos) << "the bytes sought in stream 0";
    // Searching from found + 1 also catches a second match that overlaps the first.
    EXPECT_EQ(state->bytes.find(sought, found + 1), std::string::npos) << "the bytes sought, once in stream 0";
    if (found == std::string::npos) return document;
    // As many bytes go out as come in, so later bytes keep their offsets: with found 10, at 4 and
    // two bytes, 14 and 15 change.
    state->bytes.replace(found + at, replacement.size(), replacement);
    StoreDocument(path, file);
    return path;
}

}  // namespace app::testing
