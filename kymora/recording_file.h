#pragma once

#include "kymora/document.h"
#include "kymora/kymora_api.h"

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kymora {

// A recording file that cannot be read or written. line and column (from 1, column in
// characters) say where, or are 0 when the fault has no place in the text.
class KYMORA_API RecordingError : public std::runtime_error {
public:
    RecordingError(const std::string& message, std::size_t line = 0, std::size_t column = 0);

    std::size_t line() const noexcept { return line_; }
    std::size_t column() const noexcept { return column_; }

private:
    std::size_t line_;
    std::size_t column_;
};

// Reads a recording text file (docs/recording-format.md) into a new document. A refused
// file throws RecordingError and yields nothing.
KYMORA_API Document read_recording(const std::filesystem::path& path);
KYMORA_API Document parse_recording(std::string_view text);

enum class Delimiter { comma, tab, semicolon };

// Writes a document in the same format, so that reading it back gives the same samples bit
// for bit. Without a delimiter the first of comma, tab and semicolon that no heading holds is
// used. Throws RecordingError when the document cannot be written in the format or the file
// cannot be written; an existing file is replaced only after a complete write.
KYMORA_API void write_recording(const Document& document, const std::filesystem::path& path,
    std::optional<Delimiter> delimiter = std::nullopt);
KYMORA_API void write_recording(const Document& document, std::ostream& out,
    std::optional<Delimiter> delimiter = std::nullopt);

}  // namespace kymora
