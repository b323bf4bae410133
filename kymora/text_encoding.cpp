/*
 * Turns a recording's bytes into UTF-8 text block by block. The constructor looks for a byte order
 * mark and settles the encoding; each decode_more() then appends the text of one block, until it
 * returns false at the end. Bytes of a character cut by a block's edge wait in carry_ and go in
 * front of the next read. Line and column counts run on from block to block, so that a refusal can
 * name its place, and check_rest() goes through the remaining text for its faults alone.
 */
#include "kymora/text_encoding.h"

#include "kymora/recording_source.h"
#include "kymora/utf8.h"
#include "platform/win32/code_page.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kymora {

namespace {

constexpr std::size_t block_bytes = std::size_t{1} << 20;

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16le_mark = "\xFF\xFE";
constexpr std::string_view utf16be_mark = "\xFE\xFF";

// Goes through a single wchar_t, which therefore has to hold a whole code point, U+1F600 included.
void append_code_point(TextBuffer& out, char32_t c)
{
    const auto wide = static_cast<wchar_t>(c);
    std::string text;
    append_utf8(text, std::wstring_view(&wide, 1));
    out.append(text);
}

// Whether `bytes` begin a UTF-8 sequence that the next block may complete.
bool incomplete_utf8(std::string_view bytes) noexcept
{
    if (bytes.empty() || bytes.size() > 3)
        return false;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    // The lead byte gives the full length, and 0 for a byte that cannot lead, which makes the size
    // test fail. E2 82 has 2 of 3 bytes and may be completed; C0 may not.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    return bytes.size() < length && std::all_of(bytes.begin() + 1, bytes.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    });
}

const std::array<std::string, 128>& windows_1252_upper_half()
{
    static const std::array<std::string, 128> table = [] {
        std::array<std::string, 128> upper;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char narrow = static_cast<char>(byte);
            wchar_t wide = 0;
            MultiByteToWideChar(CP_WINDOWS_1252, 0, &narrow, 1, &wide, 1);
            // Byte E9 goes to index 0x69 as the two bytes C3 A9.
            append_utf8(upper[static_cast<std::size_t>(byte - 0x80)], std::wstring_view(&wide, 1));
        }
        return upper;
    }();
    return table;
}

}  // namespace

TextDecoder::TextDecoder(ByteSource& source, bool as_windows_1252, bool at_file_start) : source_(source)
{
    if (!at_file_start) {
        first_line_open_ = false;
        return;
    }
    // Enough bytes to see a mark.
    while (carry_.size() < utf8_mark.size()) {
        read_raw();
        // What was read to look for a mark goes back to carry_, so the first decode_more() still
        // gets it.
        carry_ = std::move(raw_);
        if (finished_)
            break;
    }
    std::string_view start = carry_;
    if (start.starts_with(utf8_mark)) {
        encoding_ = TextEncoding::utf8_with_mark;
        carry_.erase(0, utf8_mark.size());
    } else if (start.starts_with(utf16le_mark) || start.starts_with(utf16be_mark)) {
        // Settled before the erase, which shifts the bytes that `start` looks at.
        encoding_ = start.starts_with(utf16be_mark) ? TextEncoding::utf16be : TextEncoding::utf16le;
        carry_.erase(0, 2);
        // The mark is two bytes, so an odd size means an odd text. Its last byte would be carried
        // again and again, and decode_more() would never report the end.
        if (source_.size() % 2 != 0)
            refuse_at("", "the UTF-16 text ends in half a character");
    } else if (as_windows_1252) {
        encoding_ = TextEncoding::windows_1252;
    }
}

// A short text is read into room of its own size (and a byte to see its end), not a block.
std::size_t TextDecoder::block_size() const
{
    return static_cast<std::size_t>(std::min<std::uint64_t>(block_bytes, source_.size() + 1));
}

// Leaves in raw_ the carried bytes followed by at most one block. Only a read of nothing sets
// finished_, so a short read is not taken for the end; raw_ is empty only when nothing was carried
// either.
void TextDecoder::read_raw()
{
    raw_ = std::move(carry_);
    carry_.clear();
    const std::size_t block = block_size();
    const std::size_t at = raw_.size();
    raw_.resize(at + block);
    const std::size_t n = finished_ ? 0 : source_.read(raw_.data() + at, block);
    raw_.resize(at + n);
    finished_ = finished_ || n == 0;
}

// May return true with nothing added, when all the bytes at hand belong to a cut character.
// Callers have to go by the result, not by the growth of `out`.
bool TextDecoder::decode_more(TextBuffer& out)
{
    const std::size_t before = out.size();
    switch (encoding_) {
    case TextEncoding::utf8:
    case TextEncoding::utf8_with_mark: {
        bool valid = true;
        if (!read_utf8_block(out, valid))
            return false;
        if (!valid) {
            // Without a mark the bytes may still be code page 1252, so this is told apart from a
            // refusal; a mark leaves no such choice.
            if (encoding_ == TextEncoding::utf8)
                throw NotUtf8{};
            refuse_at(std::string_view(out).substr(before),
                "the text is not valid UTF-8, though it begins with its byte order mark");
        }
        break;
    }
    case TextEncoding::utf16le:
    case TextEncoding::utf16be:
        read_raw();
        if (raw_.empty())
            return false;
        decode_utf16_block(out);
        break;
    case TextEncoding::windows_1252:
        read_raw();
        if (raw_.empty())
            return false;
        decode_1252_block(out);
        break;
    }
    const std::string_view added = std::string_view(out).substr(before);
    // Only text with a mark can be refused at a place of its own, so only there are lines counted.
    // The other two encodings are watched for NUL bytes instead.
    if (encoding_ == TextEncoding::utf8 || encoding_ == TextEncoding::windows_1252)
        watch_first_line(added);
    else
        count_lines(added);
    return true;
}

// The carried bytes and the next block, read straight into `out` and checked there; false at
// the end of the text. `valid` turns false at a byte that is not UTF-8, `out` then ending with
// the text before it.
bool TextDecoder::read_utf8_block(TextBuffer& out, bool& valid)
{
    const std::size_t before = out.size();
    out.append(carry_);
    carry_.clear();
    const std::size_t room = block_size();
    const std::size_t n = finished_ ? 0 : source_.read(out.room(room), room);
    out.commit(n);
    finished_ = finished_ || n == 0;
    // Tested after the carried bytes went in, so a sequence cut by the end of the file is still
    // checked.
    if (out.size() == before)
        return false;
    const std::string_view block = std::string_view(out).substr(before);
    const std::size_t invalid = first_invalid_utf8(block);
    if (invalid == std::string_view::npos)
        return true;
    // A cut sequence is excused only while more bytes may come: a block ending in E2 82 carries
    // both, and AC at the next start completes them. After the last read the same two bytes are
    // invalid.
    valid = !finished_ && incomplete_utf8(block.substr(invalid));
    if (valid)
        carry_.assign(block.substr(invalid));
    out.shorten_to(before + invalid);
    return true;
}

void TextDecoder::decode_utf16_block(TextBuffer& out)
{
    const std::size_t before = out.size();
    const bool big_endian = encoding_ == TextEncoding::utf16be;
    const auto unit = [&](std::size_t i) -> char16_t {
        const auto first = static_cast<unsigned char>(raw_[i]);
        const auto second = static_cast<unsigned char>(raw_[i + 1]);
        return static_cast<char16_t>(big_endian ? first << 8 | second : second << 8 | first);
    };
    const std::size_t n = raw_.size();
    std::size_t i = 0;
    for (; i + 1 < n; i += 2) {
        const char16_t high = unit(i);
        if (high < 0x80) {
            out.push_back(static_cast<char>(high));
        } else if (high < 0xD800 || high > 0xDFFF) {
            append_code_point(out, high);
        } else {
            // A pair needs four bytes. If the block ends sooner, the high surrogate is carried; at
            // the end of the text, `low` becomes 0 and the test below refuses it.
            if (i + 3 >= n && !finished_)
                break;
            const char16_t low = i + 3 < n ? unit(i + 2) : 0;
            if (high > 0xDBFF || low < 0xDC00 || low > 0xDFFF) {
                // decode_more() counts a block only after it is decoded, so the text before the
                // surrogate has to be counted here for the right place.
                count_lines(std::string_view(out).substr(before));
                refuse_at("", "the text is not valid UTF-16 (a lone surrogate)");
            }
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            append_code_point(out, 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00));
            i += 2;
        }
    }
    carry_.assign(raw_, i);
}

// Each byte is a whole character, so nothing is carried over.
void TextDecoder::decode_1252_block(TextBuffer& out)
{
    const std::array<std::string, 128>& upper_half = windows_1252_upper_half();
    for (const char byte : raw_) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80)
            out.push_back(byte);
        else
            out.append(upper_half[value - 0x80]);
    }
}

// Text in UTF-16 without a mark holds a NUL byte beside nearly every character of a Latin
// heading; a UTF-8 or code page 1252 heading holds none.
void TextDecoder::watch_first_line(std::string_view text) noexcept
{
    if (!first_line_open_)
        return;
    const std::size_t end = std::min(text.find('\n'), text.size());
    nul_in_first_line_ = nul_in_first_line_ || std::memchr(text.data(), '\0', end) != nullptr;
    // Without a line feed in this block, the first line goes on into the next.
    first_line_open_ = end == text.size();
}

void TextDecoder::check_first_line() const
{
    if (nul_in_first_line_)
        throw RecordingError(
            "line 1, column 1: the file looks like UTF-16 without a byte order mark (NUL bytes in its first "
            "line): save it as UTF-8",
            1, 1);
}

void TextDecoder::check_rest()
{
    TextBuffer text;
    // Each block's text is dropped once checked, so memory does not grow with the file. NotUtf8 or
    // a refusal leaves the loop before the NUL check is reached.
    while (decode_more(text))
        text.clear();
    check_first_line();
}

void TextDecoder::count_lines(std::string_view text) noexcept
{
    const std::size_t last = text.rfind('\n');
    if (last == std::string_view::npos) {
        column_ += count_code_points(text);
        return;
    }
    line_feeds_ += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    // The column starts anew after the last line feed: "ab\ncd" leaves it at 2, and a following
    // "e" makes it 3.
    column_ = count_code_points(text.substr(last + 1));
}

// Refuses the text where the valid text, `valid_before` beyond what was counted, ends.
void TextDecoder::refuse_at(std::string_view valid_before, const char* why) const
{
    std::size_t line = line_feeds_ + 1;
    std::size_t column = column_ + 1;
    if (const std::size_t last = valid_before.rfind('\n'); last != std::string_view::npos) {
        line += static_cast<std::size_t>(std::count(valid_before.begin(), valid_before.end(), '\n'));
        column = count_code_points(valid_before.substr(last + 1)) + 1;
    } else {
        column += count_code_points(valid_before);
    }
    throw RecordingError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + why, line,
        column);
}

}  // namespace kymora
