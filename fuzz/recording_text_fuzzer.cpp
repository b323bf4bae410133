// The recording reader on any bytes: a refusal or a document. What the writer writes of that
// document reads back to the same document (the same text when written again).
#include "fuzz/property.h"
#include "kymora/recording_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

namespace {

std::string written(const kymora::Document& document)
{
    std::ostringstream out;
    kymora::write_recording(document, out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kymora::Document document;
    std::string text;
    try {
        document = kymora::parse_recording(std::string_view(reinterpret_cast<const char*>(data), size));
        text = written(document);
    } catch (const kymora::RecordingError&) {
        // Refused by the reader, or a document the writer refuses to put in the format.
        return 0;
    }
    kymora::Document again;
    try {
        again = kymora::parse_recording(text);
    } catch (const kymora::RecordingError& error) {
        std::fprintf(stderr, "the written file is refused: %s (line %zu, column %zu)\n", error.what(),
                     error.line(), error.column());
        fuzz::require(false, "what the writer writes reads back");
    }
    fuzz::require(again.channel_count() == document.channel_count() &&
                      again.record_count() == document.record_count(),
                  "the written file reads back to the same channels and records");
    fuzz::require(written(again) == text, "the written file reads back to the same document");
    return 0;
}
