#pragma once

// The fields of the older settings records: each read only while every read before it got its
// bytes, and absent (none) once one did not.

#include <cstdint>
#include <optional>

#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/bin_stream.h"

namespace Tavrin {

// The word that closes each of the old records.
inline constexpr std::uint32_t LegacyCheckWord = 123456;
// The least a text takes: its length word.
inline constexpr std::uint64_t LeastTextBytes = 4;

class LegacyFields {
public:
    explicit LegacyFields(VSK::BinIStream& stream) : m_stream(stream) {}

    std::optional<std::uint32_t> Word();
    // A 32-bit word, true when not zero.
    std::optional<bool> Flag();
    std::optional<double> Double();
    // A string record; a length that disagrees with its check throws SettingsRefusal
    // 0xA0048203 naming where the text starts.
    std::optional<VSK::String> Text();
    bool Good() const { return m_stream.ErrorState() == VSK::BinStream::NoError; }

    // A count read from the stream bounds no loop beyond the bytes after it. Throws
    // SettingsRefusal 0xA004820A naming what counts them ("count of loops, 7") when the bytes
    // left could not hold `count` items of at least `bytesEach` bytes each.
    void RequireRoom(const std::wstring& what, std::uint64_t count, std::uint64_t bytesEach);
    // A word counting items of at least `bytesEach` bytes each, held to the bytes left as
    // RequireRoom holds it, the field named; none once a read failed.
    std::optional<std::uint32_t> Count(const std::wstring& field, std::uint64_t bytesEach);

    // Throws SettingsRefusal E_FAIL unless the next word is the check word that closes the
    // part of the record named.
    void ExpectCheckWord(const std::wstring& part);
    // Throws SettingsRefusal 0xA0048205 for a sub-format above 1 of the part named.
    static void RefuseNewerSubFormat(const std::optional<std::uint32_t>& subFormat, const std::wstring& part);

private:
    VSK::BinIStream& m_stream;
};

// The number a legacy text holds, read in the classic locale; none for an empty or unreadable
// text.
std::optional<double> LegacyNumber(const VSK::String& text);

}  // namespace Tavrin
