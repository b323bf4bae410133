// The typed binary reader over a stream of any bytes, reading in an order the input chooses:
// values or the sticky error, a refused string record only as the length error. Whatever was
// read, written again by the writer, reads back to the same values and texts.
#include "foundation/storage_bin_stream.h"
#include "foundation/xvsk.h"
#include "fuzz/property.h"
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class Read { Byte, UShort, ULong, Float, Double, Bytes, String, Short, Long, LongLong, ULongLong };
constexpr int ReadKinds = static_cast<int>(Read::ULongLong) + 1;

// One value read: the bytes of a number, or a text's units.
struct Value {
    Read kind;
    std::vector<BYTE> bytes;
    std::wstring text;

    bool operator==(const Value&) const = default;
};

template <class T>
std::vector<BYTE> BytesOf(T value)
{
    std::vector<BYTE> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

template <class T>
T ValueOf(const std::vector<BYTE>& bytes)
{
    T value{};
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

template <class T>
bool ReadNumber(VSK::BinIStream& in, HRESULT (VSK::BinIStream::*read)(T*), Value& value)
{
    T number{};
    if ((in.*read)(&number) != S_OK) return false;
    value.bytes = BytesOf(number);
    return true;
}

// Reads one value as `kind` (`count` bytes for Read::Bytes); false at the end or the first error.
bool ReadOne(VSK::BinIStream& in, Read kind, ULONG count, Value& value)
{
    value.kind = kind;
    switch (kind) {
    case Read::Byte: return ReadNumber(in, &VSK::BinIStream::ReadByte, value);
    case Read::UShort: return ReadNumber(in, &VSK::BinIStream::ReadUShort, value);
    case Read::ULong: return ReadNumber(in, &VSK::BinIStream::ReadULong, value);
    case Read::Float: return ReadNumber(in, &VSK::BinIStream::ReadFloat, value);
    case Read::Double: return ReadNumber(in, &VSK::BinIStream::ReadDouble, value);
    case Read::Short: return ReadNumber(in, &VSK::BinIStream::ReadShort, value);
    case Read::Long: return ReadNumber(in, &VSK::BinIStream::ReadLong, value);
    case Read::LongLong: return ReadNumber(in, &VSK::BinIStream::ReadLongLong, value);
    case Read::ULongLong: return ReadNumber(in, &VSK::BinIStream::ReadULongLong, value);
    case Read::Bytes:
        value.bytes.resize(count);
        return in.ReadBytes(value.bytes.data(), count) == S_OK;
    case Read::String: {
        VSK::String text;
        HRESULT hr = E_FAIL;
        try {
            hr = in.ReadString(VSK::StringOutParam(text));
        } catch (const XVSK& error) {
            fuzz::require(error.Code() == VSK::BinStringLengthError, "a string record is refused only for its length");
            return false;
        }
        fuzz::require(hr == S_OK || text.IsEmpty(), "a string record cut short gives the empty text");
        value.text.assign(text.CStr(), text.Length());
        return hr == S_OK;
    }
    }
    return false;
}

void WriteOne(VSK::BinOStream& out, const Value& value)
{
    switch (value.kind) {
    case Read::Byte: out.WriteByte(static_cast<char>(value.bytes[0])); break;
    case Read::UShort:
    case Read::Short: out.WriteUShort(ValueOf<USHORT>(value.bytes)); break;
    case Read::ULong:
    case Read::Long: out.WriteULong(ValueOf<ULONG>(value.bytes)); break;
    case Read::Float: out.WriteFloat(ValueOf<float>(value.bytes)); break;
    case Read::Double: out.WriteDouble(ValueOf<double>(value.bytes)); break;
    case Read::LongLong:
    case Read::ULongLong: {
        const auto bits = ValueOf<std::uint64_t>(value.bytes);
        out.WriteLongLong(static_cast<ULONG>(bits), static_cast<ULONG>(bits >> 32));
        break;
    }
    case Read::Bytes: out.WriteBytes(value.bytes.data(), static_cast<ULONG>(value.bytes.size())); break;
    case Read::String: {
        ComPtr<IVSKString> text;
        text.Attach(VSK::String(value.text).GetInterface());
        out.WriteString(text.Get());
        break;
    }
    }
}

ComPtr<IStream> StreamWith(const void* bytes, std::size_t count)
{
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf());
    stream->Write(bytes, static_cast<ULONG>(count), nullptr);
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return stream;
}

struct Step {
    Read kind;
    ULONG count;
};

std::vector<Value> ReadAll(IStream* stream, const std::vector<Step>& steps)
{
    StorageBinIStreamLite in(stream);
    std::vector<Value> values;
    for (const Step& step : steps) {
        Value value;
        if (!ReadOne(in, step.kind, step.count, value)) break;
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte counts the reads, one byte names each (a second gives the count of a
    // bytes read); the stream's bytes follow.
    const std::uint8_t* const end = data + size;
    std::vector<Step> steps(data < end ? *data++ % 33 : 0);
    for (Step& step : steps) {
        step.kind = static_cast<Read>(data < end ? *data++ % ReadKinds : 0);
        step.count = step.kind == Read::Bytes && data < end ? *data++ % 65 : 0;
    }
    const std::vector<BYTE> bytes(data, end);

    const std::vector<Value> values = ReadAll(StreamWith(bytes.data(), bytes.size()).Get(), steps);

    ComPtr<IStream> copy;
    CreateStreamOnHGlobal(nullptr, TRUE, copy.ReleaseAndGetAddressOf());
    {
        StorageBinOStreamLite out(copy.Get(), true);
        for (const Value& value : values)
            WriteOne(out, value);
        out.Flush();
        fuzz::require(out.ErrorState() == VSK::BinStream::NoError, "the writer takes every value read");
    }
    const LARGE_INTEGER start{};
    copy->Seek(start, STREAM_SEEK_SET, nullptr);
    std::vector<Step> written;
    for (const Value& value : values)
        written.push_back({value.kind, static_cast<ULONG>(value.bytes.size())});
    fuzz::require(ReadAll(copy.Get(), written) == values, "what the writer wrote reads back to the same values");
    return 0;
}
