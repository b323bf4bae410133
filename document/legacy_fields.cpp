#include "document/legacy_fields.h"

#include <locale>
#include <sstream>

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
    VSK::String text;
    m_stream.ReadString(VSK::StringOutParam(text));
    if (!Good()) return std::nullopt;
    return text;
}

std::optional<double> LegacyNumber(const VSK::String& text)
{
    if (text.IsEmpty()) return std::nullopt;
    std::wistringstream in{std::wstring(text.CStr())};
    in.imbue(std::locale::classic());
    double value = 0.0;
    if (!(in >> value)) return std::nullopt;
    return value;
}

}  // namespace Tavrin
