#pragma once

// The little-endian fields of the document file's own streams, written and read through the
// stream a block at a time: 32-bit words, doubles, texts (a 32-bit UTF-8 byte count and the
// bytes) and runs of bytes. Failures throw DocumentFileError naming the stream by `what`
// ("the host state") and a text by its field ("title of channel 2").

#include "platform/com/storage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kymora {

class StreamWriter {
public:
    StreamWriter(IStream& stream, std::string what);
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    void u32(std::uint32_t value);
    void f64(double value);
    // Refuses text that would not read back as it is (no Unicode), that the reader refuses (a
    // NUL, a line feed or a carriage return), and a channel's title or unit longer than
    // longest_channel_text.
    void text(const std::wstring& value, const std::string& field);
    void channel_text(const std::wstring& value, const std::string& field);
    void bytes(const void* data, std::size_t count);
    // Writes what is still buffered; the stream is complete only after it.
    void finish();

private:
    void flush();
    void write_through(const char* data, std::size_t count);

    IStream& stream_;
    std::string what_;
    std::vector<char> buffer_;
};

class StreamReader {
public:
    // Reads from the stream's current position to its end, as its size says.
    StreamReader(IStream& stream, std::string what);
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    std::uint32_t u32();
    double f64();
    // Refuses text that is not UTF-8 or holds a NUL, a line feed or a carriage return, and a
    // channel's title or unit longer than longest_channel_text.
    std::wstring text(const std::string& field);
    std::wstring channel_text(const std::string& field);
    void bytes(void* out, std::size_t count);
    // What the stream holds beyond what was read: every count read from it is checked against
    // this before anything is made for it.
    std::uint64_t left() const noexcept { return left_; }
    const std::string& what() const noexcept { return what_; }

private:
    void need(std::uint64_t count) const;
    std::wstring text_of(std::uint32_t length, const std::string& field);
    // Reads exactly `count` bytes of the stream, which its size says it holds.
    void read_through(char* out, std::size_t count);

    IStream& stream_;
    std::string what_;
    std::vector<char> buffer_;
    std::size_t buffered_at_ = 0;
    std::size_t buffered_end_ = 0;
    std::uint64_t left_ = 0;
};

}  // namespace kymora
