/*
 * Turns words, doubles, texts and runs of bytes into stream calls and back, through a 64 KiB
 * buffer on each side. All fields pass through bytes(), which buffers small runs and hands large
 * ones directly to the stream in pieces. The writer has to be ended with finish(). The reader
 * takes the stream's size once, when it is made, and counts down from it, so a length is checked
 * before memory is made for it.
 */
#include "kymora/documentfile/stream_fields.h"

#include "foundation/storage/layout.h"
#include "kymora/documentfile/document_file.h"
#include "kymora/channel.h"
#include "kymora/hresult_text.h"
#include "kymora/kept_text.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

namespace kymora {

namespace {

// Also the threshold from which a run of bytes bypasses the buffer.
constexpr std::size_t BufferBytes = std::size_t{1} << 16;
// One call of the stream moves at most this much, well within its 32-bit counts.
constexpr std::size_t Piece = std::size_t{1} << 20;

}  // namespace

StreamWriter::StreamWriter(IStream& stream, std::string what) : stream_(stream), what_(std::move(what))
{
    // bytes() flushes before the buffer would pass this size, so it does not grow again.
    buffer_.reserve(BufferBytes);
}

void StreamWriter::u32(std::uint32_t value)
{
    std::uint8_t field[4];
    VSK::PutU32(field, value);
    bytes(field, sizeof field);
}

void StreamWriter::f64(double value)
{
    std::uint8_t field[8];
    // The bit pattern is stored, so -0.0 and the payload of a NaN survive.
    VSK::PutU64(field, std::bit_cast<std::uint64_t>(value));
    bytes(field, sizeof field);
}

void StreamWriter::text(const std::wstring& value, const std::string& field)
{
    if (const std::optional<std::string> why = why_text_not_kept(value))
        throw DocumentFileError(what_ + " cannot be kept: its " + field + " " + *why);
    const std::string encoded = encode_utf8(value);
    // The length counts UTF-8 bytes, not characters: "µL" is written as 3.
    u32(static_cast<std::uint32_t>(encoded.size()));
    bytes(encoded.data(), encoded.size());
}

void StreamWriter::channel_text(const std::wstring& value, const std::string& field)
{
    if (const std::optional<std::string> why = why_channel_text_not_kept(value))
        throw DocumentFileError(what_ + " cannot be kept: its " + field + " " + *why);
    text(value, field);
}

void StreamWriter::bytes(const void* data, std::size_t count)
{
    const char* from = static_cast<const char*>(data);
    // Flushing first keeps the order: with 65530 bytes held, 10 more send those out and then start
    // the empty buffer. A run of BufferBytes or more also finds the buffer empty before it is
    // written past it.
    if (buffer_.size() + count > BufferBytes) flush();
    if (count >= BufferBytes)
        write_through(from, count);
    else
        buffer_.insert(buffer_.end(), from, from + count);
}

void StreamWriter::finish()
{
    flush();
}

void StreamWriter::flush()
{
    write_through(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void StreamWriter::write_through(const char* data, std::size_t count)
{
    // A stream may take less than it was offered, so the loop advances by what was written.
    // Nothing buffered means no call at all.
    for (std::size_t at = 0; at < count;) {
        ULONG written = 0;
        const HRESULT hr = stream_.Write(data + at, static_cast<ULONG>(std::min(Piece, count - at)), &written);
        if (FAILED(hr)) throw DocumentFileError(what_ + " cannot be written: " + hresult_text(hr), hr);
        // Success with nothing written would otherwise repeat forever.
        if (written == 0) throw DocumentFileError(what_ + " cannot be written");
        at += written;
    }
}

StreamReader::StreamReader(IStream& stream, std::string what)
    : stream_(stream), what_(std::move(what)), buffer_(BufferBytes)
{
    STATSTG stat{};
    ULARGE_INTEGER position{};
    LARGE_INTEGER none{};
    HRESULT hr = stream_.Stat(&stat, STATFLAG_NONAME);
    // A move of zero from the current position only reports where the stream stands.
    if (SUCCEEDED(hr)) hr = stream_.Seek(none, STREAM_SEEK_CUR, &position);
    if (FAILED(hr)) throw DocumentFileError(what_ + " cannot be read: " + hresult_text(hr), hr);
    // A position beyond the end counts as nothing left; the unsigned subtraction would wrap to a
    // huge number.
    left_ = stat.cbSize.QuadPart > position.QuadPart ? stat.cbSize.QuadPart - position.QuadPart : 0;
}

void StreamReader::need(std::uint64_t count) const
{
    if (left_ < count) throw DocumentFileError(what_ + " is cut short");
}

std::uint32_t StreamReader::u32()
{
    std::uint8_t field[4];
    bytes(field, sizeof field);
    return VSK::GetU32(field);
}

double StreamReader::f64()
{
    std::uint8_t field[8];
    bytes(field, sizeof field);
    return std::bit_cast<double>(VSK::GetU64(field));
}

std::wstring StreamReader::text(const std::string& field)
{
    return text_of(u32(), field);
}

std::wstring StreamReader::channel_text(const std::string& field)
{
    const std::uint32_t length = u32();
    // Refused unread when even four bytes a character would be too many.
    if (length > 4 * longest_channel_text)
        throw DocumentFileError(what_ + "'s " + field + " is " + std::to_string(length) + " bytes long, " +
                                beyond_longest_channel_text());
    std::wstring value = text_of(length, field);
    // The byte limit above lets through texts that are still too long: 1001 ASCII letters pass it
    // and are refused here, by characters.
    if (const std::optional<std::string> why = why_channel_text_not_kept(value))
        throw DocumentFileError(what_ + "'s " + field + " " + *why);
    return value;
}

std::wstring StreamReader::text_of(std::uint32_t length, const std::string& field)
{
    // Comes before the string is made, so a damaged length of 0xFFFFFFFF in a short stream
    // allocates nothing.
    need(length);
    std::string encoded(length, '\0');
    bytes(encoded.data(), length);
    std::optional<std::wstring> decoded = decode_utf8(encoded);
    if (!decoded) throw DocumentFileError(what_ + "'s " + field + " is not UTF-8 text");
    if (const std::optional<std::string> why = why_text_not_kept(*decoded))
        throw DocumentFileError(what_ + "'s " + field + " " + *why);
    return std::move(*decoded);
}

void StreamReader::bytes(void* out, std::size_t count)
{
    // Throws before any state changes.
    need(count);
    char* to = static_cast<char*>(out);
    // left_ covers the bytes still in the buffer as well as those not yet fetched.
    left_ -= count;
    const std::size_t from_buffer = std::min(count, buffered_end_ - buffered_at_);
    std::memcpy(to, buffer_.data() + buffered_at_, from_buffer);
    buffered_at_ += from_buffer;
    to += from_buffer;
    count -= from_buffer;
    if (count == 0) return;
    // The buffer is drained by now, so reading past it keeps the order and leaves it empty.
    if (count >= buffer_.size()) {
        read_through(to, count);
        return;
    }
    // The buffer is empty: fill it with as much as the stream still holds.
    const std::size_t fill = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), left_ + count));
    // count is already off left_, hence the sum: a u32 with 100 bytes left makes left_ 96 and fill
    // 96 + 4 = 100, then buffered_at_ 4 and buffered_end_ 100. The two indexes are set after the
    // read, so if it throws the buffer still counts as empty.
    read_through(buffer_.data(), fill);
    std::memcpy(to, buffer_.data(), count);
    buffered_at_ = count;
    buffered_end_ = fill;
}

void StreamReader::read_through(char* out, std::size_t count)
{
    for (std::size_t at = 0; at < count;) {
        ULONG read = 0;
        const HRESULT hr = stream_.Read(out + at, static_cast<ULONG>(std::min(Piece, count - at)), &read);
        if (FAILED(hr)) throw DocumentFileError(what_ + " cannot be read: " + hresult_text(hr), hr);
        // The stream gave out before the size it reported; without this the loop would not end.
        if (read == 0) throw DocumentFileError(what_ + " ends before its size");
        at += read;
    }
}

}  // namespace kymora
