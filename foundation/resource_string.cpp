// Loading string-table entries, with the branding words replaced on request.
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/application_queries.h"
#include "foundation/wide_string.h"
#include "platform/win32/resource.h"

namespace VSK {
namespace {

using BrandingTable = std::vector<std::pair<String, String>>;

// The longer word stands first: "KYMORA" is a prefix of "KYMORADESKTOP".
const BrandingTable& Branding()
{
    static const BrandingTable table = {
        {L"KYMORADESKTOP", L"Kymora"},
        {L"KYMORA", L"Kymora"},
        {L"TESSABOX", L"Tessabox"},
        {L"OEM", L"Vaskerin"},
    };
    return table;
}

// A replacement is never rescanned by its own row; later rows see it.
void ApplyBranding(String& text)
{
    for (const auto& [word, replacement] : Branding()) {
        std::size_t pos = 0;
        for (;;) {
            const std::wstring_view view(text.CStr());
            pos = view.find(word.CStr(), pos);
            if (pos == std::wstring_view::npos)
                break;
            text.Replace(static_cast<unsigned>(pos), word.Length(), replacement);
            pos += replacement.Length();
        }
    }
}

unsigned ReadUnit(const BYTE* bytes) { return bytes[0] | (bytes[1] << 8); }

// Entry `index` of a string block: 16-bit counts, each followed by that many UTF-16LE units.
// Pairs of surrogates become one character.
std::wstring BlockEntry(const BYTE* block, std::size_t size, unsigned index)
{
    std::size_t at = 0;
    for (unsigned entry = 0;; ++entry) {
        if (at + 2 > size)
            return {};
        const std::size_t units = ReadUnit(block + at);
        at += 2;
        const std::size_t end = std::min(size, at + 2 * units);
        if (entry < index) {
            at = end;
            continue;
        }
        std::wstring text;
        for (; at + 2 <= end; at += 2) {
            const unsigned unit = ReadUnit(block + at);
            const bool pair = unit >= 0xD800 && unit < 0xDC00 && at + 4 <= end;
            const unsigned low = pair ? ReadUnit(block + at + 2) : 0;
            if (pair && low >= 0xDC00 && low < 0xE000) {
                const unsigned codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                text.push_back(static_cast<wchar_t>(codePoint));
                at += 2;
            } else {
                text.push_back(static_cast<wchar_t>(unit));
            }
        }
        return text;
    }
}

std::wstring LoadEntry(HINSTANCE module, UINT id)
{
    const auto blockName = static_cast<WORD>(id / 16 + 1);
    // The host application's language first, as an application object's would be.
    HRSRC found = nullptr;
    if (const WORD language = ApplicationLanguage(); language != 0)
        found = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(blockName), language);
    if (found == nullptr)
        found = FindResourceW(module, MAKEINTRESOURCEW(blockName), RT_STRING);
    if (found == nullptr)
        return {};
    const auto* block = static_cast<const BYTE*>(LockResource(::LoadResource(module, found)));
    if (block == nullptr)
        return {};
    return BlockEntry(block, SizeofResource(module, found), id % 16);
}

} // namespace

void String::LoadResource(HINSTANCE module, UINT id, bool substitute)
{
    const std::wstring entry = id == 0 ? std::wstring() : LoadEntry(module, id);
    *this = String(entry);
    if (substitute && !entry.empty())
        ApplyBranding(*this);
}

String String::ConstructFromResource(HINSTANCE module, UINT id, bool substitute)
{
    String text;
    text.LoadResource(module, id, substitute);
    return text;
}

} // namespace VSK
