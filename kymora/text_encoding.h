#pragma once

#include "kymora/recording_file.h"

#include <string>
#include <string_view>

namespace kymora {

// A recording's bytes as UTF-8 text. `text` views either the bytes themselves (UTF-8 without
// anything to change) or `converted`.
struct DecodedText {
    std::string converted;
    std::string_view text;
    TextEncoding encoding = TextEncoding::utf8;
};

// Decides the encoding: a byte order mark (UTF-8, UTF-16 LE or BE) first, else UTF-8 when every
// byte sequence is valid UTF-8, else code page 1252 for the whole text. UTF-16 without a mark (NUL
// bytes in the first line) and malformed UTF-16 throw RecordingError with the line.
DecodedText decode_recording_text(std::string_view bytes);

}  // namespace kymora
