// The string record of the typed binary streams.
#include <algorithm>
#include <cstring>

#include "foundation/bin_stream.h"
#include "foundation/utf16_text.h"
#include "foundation/xvsk.h"

namespace VSK {
namespace {

constexpr LONG WideKind = static_cast<LONG>(0x80000001);
constexpr LONG FirstCountedVersion = 10;
constexpr ULONG LongestOldRecord = 64000;
// GetAll takes a record in pieces of this size, so a false count fails within one piece of the
// data's end instead of sizing the buffer for the whole count.
constexpr std::uint64_t ReadChunk = 64 * 1024;

} // namespace

HRESULT BinIStream::ReadString(IVSKString** text)
{
    if (text == nullptr) return E_POINTER;
    *text = ReadStringRecord().GetInterface();
    return Status();
}

String BinIStream::ReadStringRecord()
{
    if (ErrorState() != NoError) return String();
    LONG kind = 0;
    ULONG count = 0;
    // From version 10 on a record opens with kind, count and check; an older one has only the
    // count, and kind stays 0, so its text is read as single bytes.
    if (m_version >= FirstCountedVersion) {
        LONG check = 0;
        ReadLong(&kind);
        ReadULong(&count);
        ReadLong(&check);
        // Fields cut short are no evidence of a corrupt record, only of missing data.
        if (ErrorState() != NoError) return String();
        // check is the negated count: 3 goes with 0xFFFFFFFD, and the unsigned sum wraps to 0.
        if (count + static_cast<ULONG>(check) != 0) throw XVSK(BinStringLengthError);
    } else {
        ReadULong(&count);
        if (ErrorState() != NoError) return String();
        if (count > LongestOldRecord) throw XVSK(BinStringLengthError);
    }

    std::vector<BYTE> bytes;
    // A negative kind, such as WideKind, marks UTF-16 text whose count is in two-byte units. The
    // byte count is formed in 64 bits because doubling a large count would overflow ULONG.
    if (kind < 0) {
        if (!GetAll(bytes, 2 * std::uint64_t{count})) return String();
        std::wstring units = DecodeUtf16LE(bytes.data(), count);
        if (!units.empty() && units.back() == 0) units.pop_back();
        return String(units);
    }
    if (!GetAll(bytes, count)) return String();
    // This constructor is given no length, so the bytes need an end of their own.
    bytes.push_back(0);
    return String(reinterpret_cast<const char*>(bytes.data()));
}

bool BinIStream::GetAll(std::vector<BYTE>& bytes, std::uint64_t count)
{
    while (bytes.size() < count) {
        const auto chunk = static_cast<std::size_t>(std::min(count - bytes.size(), ReadChunk));
        const std::size_t start = bytes.size();
        bytes.resize(start + chunk);
        if (!Get(bytes.data() + start, static_cast<std::streamsize>(chunk))) return false;
    }
    return true;
}

HRESULT BinOStream::WriteString(IVSKString* text)
{
    if (ErrorState() != NoError) return E_FAIL;
    const String value = String::FromValue(text);
    std::vector<BYTE> record(12);
    // The terminator is part of the record.
    AppendUtf16LE(record, value.CStr(), value.Length() + 1);
    // Counted from the bytes appended, terminator included: "ab" makes an 18-byte record with
    // count 3 and check 0xFFFFFFFD.
    const auto count = static_cast<ULONG>((record.size() - 12) / 2);
    const ULONG fields[3] = {static_cast<ULONG>(WideKind), count, 0u - count};
    std::memcpy(record.data(), fields, sizeof fields);
    Put(record.data(), static_cast<std::streamsize>(record.size()));
    return Status();
}

} // namespace VSK
