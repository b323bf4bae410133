/*
 * Reads old settings records one field at a time, with the stream's error state as the shared
 * memory of failure: once it is set, later reads return none without touching the stream. Running
 * out of bytes is thus quiet, while contradictory lengths, impossible counts, wrong check words
 * and newer sub-formats throw SettingsRefusal.
 */
#include "document/legacy_fields.h"

#include <locale>
#include <sstream>

#include "document/models/model_record_io.h"
#include "document/persist_settings.h"
#include "document/settings_refusal.h"
#include "foundation/xvsk.h"

namespace Tavrin {

std::optional<std::uint32_t> LegacyFields::Word()
{
    ULONG value = 0;
    if (!Good() || FAILED(m_stream.ReadULong(&value))) return std::nullopt;
    return value;
}

std::optional<bool> LegacyFields::Flag()
{
    const std::optional<std::uint32_t> word = Word();
    if (!word) return std::nullopt;
    return *word != 0;
}

std::optional<double> LegacyFields::Double()
{
    double value = 0.0;
    if (!Good() || FAILED(m_stream.ReadDouble(&value))) return std::nullopt;
    return value;
}

std::optional<VSK::String> LegacyFields::Text()
{
    if (!Good()) return std::nullopt;
    ULONG at = 0;
    // Noted before the read moves the position, so the refusal can name where the text starts.
    m_stream.GetPosition(&at);
    VSK::String text;
    try {
        m_stream.ReadString(VSK::StringOutParam(text));
    } catch (const XVSK& damaged) {
        throw SettingsRefusal(damaged.Code(), L"the text at byte " + std::to_wstring(at) +
                                                  L" has length fields that disagree");
    }
    if (!Good()) return std::nullopt;
    return text;
}

void LegacyFields::RequireRoom(const std::wstring& what, std::uint64_t count, std::uint64_t bytesEach)
{
    // The check comes before the caller loops or allocates: 7 items of 4 bytes need 28 bytes left.
    if (const auto beyond = CountBeyondBytesLeft(m_stream, count, bytesEach))
        throw SettingsRefusal(SettingsCorrupt, L"its " + what + L", is " + *beyond);
}

std::optional<std::uint32_t> LegacyFields::Count(const std::wstring& field, std::uint64_t bytesEach)
{
    const std::optional<std::uint32_t> count = Word();
    if (count) RequireRoom(field + L", " + std::to_wstring(*count), *count, bytesEach);
    return count;
}

void LegacyFields::ExpectCheckWord(const std::wstring& part)
{
    const std::optional<std::uint32_t> check = Word();
    // Unlike the field readers, a missing word is an error here, because a record without its
    // closing word is incomplete.
    if (!check) throw SettingsRefusal(E_FAIL, L"the record ends before the check word of its " + part);
    if (*check != LegacyCheckWord)
        throw SettingsRefusal(E_FAIL, L"the check word of its " + part + L" reads " + std::to_wstring(*check) +
                                          L" where " + std::to_wstring(LegacyCheckWord) + L" belongs");
}

void LegacyFields::RefuseNewerSubFormat(const std::optional<std::uint32_t>& subFormat, const std::wstring& part)
{
    // An absent sub-format passes, as do 0 and 1; 2 is refused.
    if (subFormat && *subFormat > 1)
        throw SettingsRefusal(SettingsTooNew, L"its " + part + L" are of sub-format " + std::to_wstring(*subFormat) +
                                                  L", newer than 1");
}

std::optional<double> LegacyNumber(const VSK::String& text)
{
    if (text.IsEmpty()) return std::nullopt;
    std::wistringstream in{std::wstring(text.CStr())};
    // The classic locale keeps the point as decimal sign whatever the global locale is.
    in.imbue(std::locale::classic());
    double value = 0.0;
    // Only the leading number has to parse, so "2.5 x" gives 2.5 and "2,5" gives 2.
    if (!(in >> value)) return std::nullopt;
    return value;
}

}  // namespace Tavrin
