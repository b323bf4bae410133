#pragma once

#include "kymora/column_heading.h"
#include "kymora/text_buffer.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kymora {

class TextDecoder;

// The most bytes a line of a recording holds, line end aside: room for a header of the most
// channels a recording may have, each named in 250 characters. A longer line is refused once
// that much of it is read.
inline constexpr std::size_t longest_line_bytes = std::size_t{4} << 20;

// Walks a recording's text line by line as it is decoded, keeping only the lines not yet
// walked (and, until release(), every line from the first). LF, CRLF and a lone CR (as old
// exports end their lines) each end a line.
class Lines {
public:
    explicit Lines(TextDecoder& decoder);

    // The next line into `line` and `number`; false at the end of the text. Views of earlier
    // lines end here unless they are kept. Throws RecordingError for a line longer than
    // longest_line_bytes.
    bool next();

    // Where the next line begins in the text, to come back to it with restart() or to view a
    // kept line with text().
    std::size_t offset() const noexcept { return base_ + position_; }
    void restart(std::size_t offset, std::size_t line_number) noexcept;
    std::string_view text(std::size_t offset, std::size_t length) const noexcept
    {
        return std::string_view(buffer_).substr(offset - base_, length);
    }
    // Where the current line begins in the text.
    std::size_t line_offset() const noexcept
    {
        return base_ + static_cast<std::size_t>(line.data() - buffer_.data());
    }
    // From now on lines already walked are let go.
    void release() noexcept { keep_all_ = false; }

    std::string_view line;
    std::size_t number = 0;

private:
    bool fill();
    std::size_t next_line_feed() noexcept;
    [[noreturn]] void refuse_long_line() const;

    TextDecoder& decoder_;
    TextBuffer buffer_;
    std::size_t base_ = 0;      // the text's offset of buffer_[0]
    std::size_t position_ = 0;  // of the next line in buffer_
    std::size_t complete_ = 0;  // buffer_ holds whole lines up to here
    std::size_t scanned_ = 0;   // and no line end from complete_ up to here
    bool ended_ = false;
    bool keep_all_ = true;
    // The next LF from the text's start, or how far the text is known to hold none.
    bool lf_found_ = false;
    std::size_t next_lf_ = 0;
};

enum class LineKind { row, blank, record_end, comment };

inline LineKind classify(std::string_view line) noexcept
{
    if (!line.empty() && line.front() != '#' && line.front() != ' ' && line.front() != '\t')
        return LineKind::row;
    const std::string_view text = trim_blanks(line);
    if (text.empty())
        return LineKind::blank;
    if (text.front() != '#')
        return LineKind::row;
    return trim_blanks(text.substr(1)) == "record" ? LineKind::record_end : LineKind::comment;
}

}  // namespace kymora
