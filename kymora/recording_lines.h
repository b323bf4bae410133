#pragma once

#include "kymora/column_heading.h"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace kymora {

// Walks a recording's text line by line. LF, CRLF and a lone CR (as old exports end their
// lines) each end a line.
class Lines {
public:
    explicit Lines(std::string_view text) noexcept : text_(text), rest_(text) {}

    bool next() noexcept
    {
        if (rest_.empty())
            return false;
        const auto* lf = static_cast<const char*>(std::memchr(rest_.data(), '\n', rest_.size()));
        const std::size_t before_lf = lf ? static_cast<std::size_t>(lf - rest_.data()) : rest_.size();
        const auto* cr = static_cast<const char*>(std::memchr(rest_.data(), '\r', before_lf));
        const std::size_t length = cr ? static_cast<std::size_t>(cr - rest_.data()) : before_lf;
        line = rest_.substr(0, length);
        std::size_t skip = length;
        if (cr)
            skip += length + 1 == before_lf && lf ? 2 : 1;
        else if (lf)
            skip += 1;
        rest_.remove_prefix(skip);
        ++number;
        return true;
    }

    // Where the next line begins, to come back to it with restart().
    std::size_t offset() const noexcept { return text_.size() - rest_.size(); }
    void restart(std::size_t offset, std::size_t line_number) noexcept
    {
        rest_ = text_.substr(offset);
        number = line_number;
    }

    std::string_view line;
    std::size_t number = 0;

private:
    std::string_view text_;
    std::string_view rest_;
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
