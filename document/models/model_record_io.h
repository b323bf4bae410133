#pragma once

// The fields of model records: little-endian values, one byte per bool, strings as the
// foundation's string records, units as their prefix index and base text. A read that fails
// leaves the stream failed and every later read skipped; the loads read into copies of their
// fields and take them only when the whole record arrived.

#include <cstdint>
#include <optional>
#include <string>

#include "document/models/setting_values.h"
#include "foundation/bin_stream.h"
#include "foundation/si_prefix.h"
#include "foundation/wide_string.h"

namespace Tavrin {

class RecordReader {
public:
    explicit RecordReader(VSK::BinIStream& stream) : m_stream(stream) {}

    // Any non-zero byte is true.
    void Read(bool& value);
    void Read(std::int32_t& value);
    void Read(std::uint32_t& value);
    void Read(double& value);
    // A string record whose length fields disagree fails the stream.
    void Read(VSK::String& value);
    // The prefix index (1, 8, 0 and unknown indices: no prefix), then the base text.
    void Read(VSK::PrefixedUnit& value);
    // A u32 count, then that many values. A count the bytes left cannot hold fails the stream
    // before anything is read or reserved for it.
    void Read(std::vector<double>& values);
    void Read(IdSet& ids);
    // u32 rows, u32 columns, then rows × columns values row by row.
    void Read(DoubleGrid& grid);
    // A u32 count of items of at least `bytesEach` bytes each; 0, the stream failed at the end
    // of its data, when the bytes left cannot hold them.
    std::uint32_t Count(std::uint64_t bytesEach);

    // Every read so far got its bytes.
    bool Good() const { return m_stream.ErrorState() == VSK::BinStream::NoError; }

private:
    VSK::BinIStream& m_stream;
};

// "more than the N bytes left of the stream can hold", for a refusal that names the count,
// when the bytes left could not hold `count` items of at least `bytesEach` bytes each; none
// when they could.
std::optional<std::wstring> CountBeyondBytesLeft(VSK::BinIStream& stream, std::uint64_t count, std::uint64_t bytesEach);

// A record of one field: read into a copy, taken only when it arrived whole.
template <class Field>
bool LoadField(VSK::BinIStream& stream, Field& field)
{
    Field read = field;
    RecordReader in(stream);
    in.Read(read);
    if (!in.Good()) return false;
    field = read;
    return true;
}

class RecordWriter {
public:
    explicit RecordWriter(VSK::BinOStream& stream) : m_stream(stream) {}

    void Write(bool value);
    void Write(std::int32_t value);
    void Write(std::uint32_t value);
    void Write(double value);
    void Write(const VSK::String& value);
    void Write(const VSK::PrefixedUnit& value);
    void Write(const std::vector<double>& values);
    // The ids in the set's iteration order.
    void Write(const IdSet& ids);
    void Write(const DoubleGrid& grid);

private:
    VSK::BinOStream& m_stream;
};

}  // namespace Tavrin
