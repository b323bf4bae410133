/*
 * Turns a result code into readable text by one of two routes. CodeText picks the route from the
 * code's bits: facility 4 with 0x20000000 and 0x8000 set leads through a table to a string
 * resource, and the rest go to the system's messages, whose line end and full stop are then
 * adjusted.
 */
#include "foundation/code_text.h"

#include <array>
#include <string>

#include "platform/win32/format_message.h"

namespace VSK {
namespace {

constexpr std::uint32_t MakerCodeBase = 0x8200;
// String ids of the maker's codes, by low word - MakerCodeBase; 0: no text.
constexpr std::array<UINT, 31> MakerTextIds = {
    57345, 57346, 57347, 57348, 57349, 57349, 57352, 57350, 57351, 57354, 0,
    0,     0,     0,     0,     0,     0,     0,     57358, 0,     0,     0,
    0,     0,     0,     0,     57359, 57360, 0,     57361, 0};

String MakerText(std::uint32_t code)
{
    if (code == 0xA004820F || code == 0xA0048210 || code == 0xA0048211)
        return String();
    // A low word below the base wraps to a huge unsigned index, 0x8100 to 0xFFFFFF00, so the one
    // size check covers both ends of the table.
    const std::uint32_t index = (code & 0xFFFF) - MakerCodeBase;
    if (index >= MakerTextIds.size() || MakerTextIds[index] == 0)
        return String();
    return String::ConstructFromResource(nullptr, MakerTextIds[index], true);
}

String SystemText(std::uint32_t code)
{
    constexpr DWORD FacilityWin32 = 7;
    const DWORD facility = (code >> 16) & 0x1FFF;
    // A Win32 error wrapped in an HRESULT is looked up by its own number: 0x80070005 becomes 5.
    const DWORD id = facility == FacilityWin32 ? code & 0xFFFF : code;
    std::array<wchar_t, 512> buffer{};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, id,
                       LANG_USER_DEFAULT, buffer.data(), 510, nullptr);
    return SystemMessageText(std::wstring_view(buffer.data(), length));
}

} // namespace

String SystemMessageText(std::wstring_view message)
{
    std::wstring text(message);
    if (text.size() > 1) {
        if (text.ends_with(L"\r\n"))
            text.resize(text.size() - 2);
        if (!text.empty() && text.back() != L'.')
            text.push_back(L'.');
    }
    return String(text);
}

String CodeText(HRESULT code)
{
    auto bits = static_cast<std::uint32_t>(code);
    // Replaced before the route is chosen, so this code gets string 57349 through table index 5.
    if (bits == 0x80030105)
        bits = 0xA0048205;
    const std::uint32_t facility = (bits >> 16) & 0x1FFF;
    if (facility == 4 && (bits & 0x20000000) != 0 && (bits & 0x8000) != 0)
        return MakerText(bits);
    return SystemText(bits);
}

} // namespace VSK
