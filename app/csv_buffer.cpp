/*
 * Collects table text in one string and passes it to the stream once a block is full. The
 * appending methods add their text first and then call reserve_room, so the buffer is below one
 * block when the next append starts. What remains at the end goes out through flush, which the
 * user must call.
 */
#include "app/csv_buffer.h"

#include "kymora/message_text.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {

constexpr std::size_t block = std::size_t{1} << 16;
// The longest a number can be: a double in general form or a 64-bit integer.
constexpr std::size_t longest_number = 32;

// Lets `format` write into room at the text's end, then keeps what it wrote.
template <typename Format>
void append_number(std::string& text, Format format)
{
    // Grows the text by 32 characters, lets the number be written there and cuts the rest: 10
    // characters become 42, and "123" leaves 13. A number must fit in that room; a double in 17
    // significant digits takes at most 24.
    const std::size_t at = text.size();
    text.resize(at + longest_number);
    char* const first = text.data() + at;
    text.resize(at + static_cast<std::size_t>(format(first, first + longest_number) - first));
}

}  // namespace

CsvBuffer::CsvBuffer(std::ostream& out) : out_(out)
{
    // Room for a nearly full block plus one number, so appending a number does not reallocate.
    text_.reserve(block + longest_number);
}

void CsvBuffer::reserve_room()
{
    if (text_.size() >= block)
        flush();
}

void CsvBuffer::flush()
{
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
}

CsvBuffer& CsvBuffer::operator<<(std::string_view text)
{
    text_ += text;
    reserve_room();
    return *this;
}

CsvBuffer& CsvBuffer::operator<<(char c)
{
    text_ += c;
    reserve_room();
    return *this;
}

CsvBuffer& CsvBuffer::operator<<(std::uint64_t value)
{
    append_number(text_, [&](char* first, char* last) { return std::to_chars(first, last, value).ptr; });
    reserve_room();
    return *this;
}

CsvBuffer& CsvBuffer::operator<<(std::int32_t value)
{
    append_number(text_, [&](char* first, char* last) { return std::to_chars(first, last, value).ptr; });
    reserve_room();
    return *this;
}

CsvBuffer& CsvBuffer::number(double value, int digits)
{
    // to_chars spells NaN in lower case, so it is written here by hand; infinity still goes
    // through to_chars.
    if (std::isnan(value))
        return *this << std::string_view("NaN");
    append_number(text_, [&](char* first, char* last) {
        return std::to_chars(first, last, value, std::chars_format::general, digits).ptr;
    });
    reserve_room();
    return *this;
}

CsvBuffer& CsvBuffer::cell(double value)
{
    // Separators are the caller's part: a value that is not finite leaves the buffer untouched.
    return std::isfinite(value) ? number(value, 10) : *this;
}

CsvBuffer& CsvBuffer::comment(std::string_view text)
{
    return *this << std::string_view("# ") << kymora::escaped(text) << '\n';
}

}  // namespace app
