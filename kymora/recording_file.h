#pragma once

#include "kymora/document.h"
#include "kymora/kymora_api.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
#include <string_view>

namespace kymora {

class ByteSource;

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

enum class TextEncoding { utf8, utf8_with_mark, utf16le, utf16be, windows_1252 };

// "UTF-8", "UTF-16LE", "Windows-1252", ...
KYMORA_API const char* encoding_name(TextEncoding encoding) noexcept;

struct RecordingReadOptions {
    // Hz: the sampling rate of a file without a time column, whose records then start at 0.
    // A file with a time column takes its rate from its times and leaves this unused.
    std::optional<double> rate;
};

// What reading found out about the text besides the document.
struct RecordingReadReport {
    TextEncoding encoding = TextEncoding::utf8;
    // Lines before the header that are neither blank nor comments (a device's banner), as UTF-8.
    std::vector<std::string> skipped_lines;
    // The time column's index among the columns; none when the file has none.
    std::optional<std::size_t> time_column;
};

// Reads a recording text file (docs/recording-format.md) into a new document. A refused
// file throws RecordingError and yields nothing.
KYMORA_API Document read_recording(const std::filesystem::path& path);
KYMORA_API Document read_recording(const std::filesystem::path& path, const RecordingReadOptions& options,
    RecordingReadReport* report = nullptr);
// The same, with the rows split at line ends into as many pieces as `threads` (each at least
// `least_piece_bytes`) parsed at once on as many threads: the document, the report and any
// refusal are read_recording's. A file that it cannot split, or where a piece finds a fault,
// is read on the caller's thread alone.
KYMORA_API Document read_recording_in_pieces(const std::filesystem::path& path, const RecordingReadOptions& options,
    RecordingReadReport* report, unsigned threads, std::uint64_t least_piece_bytes = std::uint64_t{4} << 20);
// The same for the bytes of a file.
KYMORA_API Document parse_recording(std::string_view bytes);
KYMORA_API Document parse_recording(std::string_view bytes, const RecordingReadOptions& options,
    RecordingReadReport* report = nullptr);
// The same for bytes that come block by block from elsewhere (a stream of a document file):
// nothing of the text is kept.
KYMORA_API Document read_recording(ByteSource& source);

enum class Delimiter { comma, tab, semicolon };

// Writes a document in the same format, so that reading it back gives the same samples bit
// for bit. Without a delimiter the first of comma and tab that the reader would take from the
// written header is used. Throws RecordingError, having written nothing, when the document
// cannot be written in the format; `out` failing throws it too.
KYMORA_API void write_recording(const Document& document, std::ostream& out,
    std::optional<Delimiter> delimiter = std::nullopt);

}  // namespace kymora
