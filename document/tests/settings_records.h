#pragma once

// Settings records as bytes: built by hand field by field, read back from streams, and streams
// that take only so many bytes.

#include <cstdint>
#include <string>

#include "document/models/model.h"
#include "platform/com/com_ptr.h"
#include "platform/com/stream.h"

namespace document_tests {

// A record's bytes, little-endian, after the stream header 0x5515AAAA unless made bare.
class RecordBytes {
public:
    explicit RecordBytes(bool withHeader = true);

    RecordBytes& Word(std::uint32_t value);
    RecordBytes& Words(std::initializer_list<std::uint32_t> values);
    RecordBytes& Double(double value);
    // A string record of the current form: kind 0x80000001, n, -n, n UTF-16 units with the
    // terminator.
    RecordBytes& Text(const std::wstring& text);
    RecordBytes& Bytes(const std::string& bytes);

    const std::string& Get() const { return m_bytes; }

private:
    std::string m_bytes;
};

ComPtr<IStream> StreamWith(const std::string& bytes);
// Everything the stream holds, whatever its position.
std::string BytesOf(IStream* stream);
// The model's state (or setup) record as its save writes it, without the stream header.
std::string ModelRecord(Tavrin::Model& model, bool setup);

// A memory stream that takes the first `budget` bytes written and fails every write after.
ComPtr<IStream> StreamFailingAfter(std::uint64_t budget);

}  // namespace document_tests
