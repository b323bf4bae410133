#pragma once

#include "kymora/recording_file.h"
#include "kymora/text_buffer.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kymora {

class ByteSource;

// Thrown when text read as UTF-8 turns out not to be: the whole file is then code page 1252,
// read again from its start.
struct NotUtf8 {};

// A recording's bytes as UTF-8 text, block by block. The encoding is decided for the whole
// file: a byte order mark (UTF-8, UTF-16 LE or BE) first, else UTF-8 while every sequence met
// is valid (NotUtf8 where one is not), else, when asked, code page 1252. Malformed text in the
// encoding a mark gives throws RecordingError with its line, as does UTF-16 without a mark (NUL
// bytes in the first line) once that line is whole.
class TextDecoder {
public:
    // `as_windows_1252` reads a file without a mark as code page 1252 from the start. A source
    // that is not at the file's start (a piece of its lines) is read as UTF-8, with no mark.
    TextDecoder(ByteSource& source, bool as_windows_1252, bool at_file_start = true);

    // Appends the next valid text, never half a character, to `out`; false at the end.
    bool decode_more(TextBuffer& out);
    // Decodes the rest and drops it, so that a fault of the encoding later in the file is found.
    void check_rest();
    // Refuses UTF-16 without its mark, when the first line has shown a NUL byte.
    void check_first_line() const;

    TextEncoding encoding() const noexcept { return encoding_; }

private:
    std::size_t block_size() const;
    void read_raw();
    bool read_utf8_block(TextBuffer& out, bool& valid);
    void decode_utf16_block(TextBuffer& out);
    void decode_1252_block(TextBuffer& out);
    void watch_first_line(std::string_view text) noexcept;
    void count_lines(std::string_view text) noexcept;
    [[noreturn]] void refuse_at(std::string_view valid_before, const char* why) const;

    ByteSource& source_;
    TextEncoding encoding_ = TextEncoding::utf8;
    bool finished_ = false;
    // Bytes read but not decoded yet: at most part of a character.
    std::string carry_;
    std::string raw_;
    // While the first line is being read: whether it holds a NUL byte.
    bool first_line_open_ = true;
    bool nul_in_first_line_ = false;
    // Where decoding has come to, for an encoding that can refuse: lines ended by LF, and the
    // characters after the last LF.
    std::size_t line_feeds_ = 0;
    std::size_t column_ = 0;
};

}  // namespace kymora
