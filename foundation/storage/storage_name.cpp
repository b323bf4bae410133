/*
 * Converts entry names between wide strings of whole code points and the UTF-16 units kept on
 * disk, and compares the stored form. A name that is too long is shortened, not refused, so two
 * long names can become the same entry name.
 */
#include "foundation/storage/storage_name.h"

#include "foundation/storage/layout.h"

namespace VSK {

std::optional<std::u16string> StoredName(const wchar_t* name)
{
    std::u16string stored;
    for (; *name != 0; ++name) {
        const auto point = static_cast<std::uint32_t>(*name);
        if (point > 0x10FFFF) return std::nullopt;
        if (point < 0x10000) {
            if (stored.size() + 1 > kNameUnits - 1) break;
            stored.push_back(static_cast<char16_t>(point));
        } else {
            // With 30 units stored a pair would make 32, so the name ends at 30.
            if (stored.size() + 2 > kNameUnits - 1) break;
            // For 0x1F600 the difference is 0xF600, which gives 0xD83D and then 0xDC00 + 0x200 =
            // 0xDE00.
            stored.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            stored.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        }
    }
    return stored;
}

std::wstring WideName(const std::u16string& name)
{
    std::wstring wide;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        // A surrogate without its partner is passed through unchanged.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
            name[i + 1] < 0xE000) {
            wide.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) +
                                                (name[i + 1] - 0xDC00)));
            ++i;
        } else {
            wide.push_back(static_cast<wchar_t>(unit));
        }
    }
    return wide;
}

namespace {

char16_t Folded(char16_t unit) { return unit >= u'a' && unit <= u'z' ? unit - 0x20 : unit; }

} // namespace

bool SameName(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Folded(a[i]) != Folded(b[i])) return false;
    return true;
}

} // namespace VSK
