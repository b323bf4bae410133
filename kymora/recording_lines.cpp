#include "kymora/recording_lines.h"

#include "kymora/recording_file.h"
#include "kymora/text_encoding.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kymora {

Lines::Lines(TextDecoder& decoder) : decoder_(decoder) {}

void Lines::restart(std::size_t offset, std::size_t line_number) noexcept
{
    position_ = offset - base_;
    number = line_number;
    lf_found_ = false;
    next_lf_ = 0;
}

// The next LF's place in buffer_ from position_ on, or complete_ when the whole lines hold
// none. A file whose lines end in CR alone holds no LF: the search is not made again over the
// text it has gone through.
std::size_t Lines::next_line_feed() noexcept
{
    const std::size_t position = base_ + position_;
    const std::size_t end = base_ + complete_;
    if (!(lf_found_ && next_lf_ >= position)) {
        const std::size_t from = lf_found_ ? position : std::max(position, next_lf_);
        const auto* lf = from < end
            ? static_cast<const char*>(std::memchr(buffer_.data() + (from - base_), '\n', end - from))
            : nullptr;
        lf_found_ = lf != nullptr;
        next_lf_ = lf ? base_ + static_cast<std::size_t>(lf - buffer_.data()) : std::max(from, end);
    }
    return lf_found_ ? next_lf_ - base_ : complete_;
}

// Decodes until the buffer holds a whole line beyond position_, or the text ends. A line is
// whole at its LF, or at a CR with the character after it known (a CRLF is one line end).
bool Lines::fill()
{
    while (true) {
        for (std::size_t i = buffer_.size(); i > scanned_; --i) {
            const char c = buffer_[i - 1];
            if (c == '\n' || (c == '\r' && (i < buffer_.size() || ended_))) {
                complete_ = i;
                break;
            }
        }
        // A CR at the end waits for the character after it.
        scanned_ = buffer_.size() - (!ended_ && !buffer_.empty() && buffer_.back() == '\r' ? 1 : 0);
        if (ended_)
            complete_ = buffer_.size();
        if (complete_ > position_)
            return true;
        if (ended_)
            return false;
        // A CR may still wait for its LF.
        if (buffer_.size() - position_ > longest_line_bytes + 1)
            refuse_long_line();
        if (!keep_all_ && position_ > 0) {
            buffer_.erase_front(position_);
            base_ += position_;
            complete_ -= position_;
            scanned_ -= position_;
            position_ = 0;
        }
        ended_ = !decoder_.decode_more(buffer_);
    }
}

void Lines::refuse_long_line() const
{
    const std::size_t line_number = number + 1;
    throw RecordingError("line " + std::to_string(line_number) + ", column 1: the line is longer than "
            + std::to_string(longest_line_bytes) + " bytes",
        line_number, 1);
}

bool Lines::next()
{
    if (position_ == complete_ && !fill()) {
        decoder_.check_first_line();
        return false;
    }
    const std::string_view rest(buffer_.data() + position_, complete_ - position_);
    const std::size_t before_lf = next_line_feed() - position_;
    const bool lf = before_lf < rest.size();
    const auto* cr = static_cast<const char*>(std::memchr(rest.data(), '\r', before_lf));
    const std::size_t length = cr ? static_cast<std::size_t>(cr - rest.data()) : before_lf;
    if (length > longest_line_bytes)
        refuse_long_line();
    line = rest.substr(0, length);
    std::size_t skip = length;
    if (cr)
        skip += length + 1 == before_lf && lf ? 2 : 1;
    else if (lf)
        skip += 1;
    position_ += skip;
    ++number;
    decoder_.check_first_line();
    return true;
}

}  // namespace kymora
