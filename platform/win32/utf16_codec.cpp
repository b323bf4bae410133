/*
 * Converts between wide strings with one code point per wchar_t and UTF-16, and moves such text in
 * and out of global memory blocks. The block functions build on the two converters:
 * make_utf16_block encodes and copies, read_utf16_block finds the end of the text and decodes.
 * Malformed input does not fail but turns into U+FFFD.
 */
#include "platform/win32/utf16_codec.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/global_memory.h"

namespace win32_detail {
namespace {

constexpr char32_t replacement_character = 0xFFFD;

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string to_utf16(std::wstring_view text)
{
    std::u16string units;
    units.reserve(text.size());
    for (const wchar_t character : text) {
        auto code_point = static_cast<char32_t>(character);
        // Surrogate values are no characters by themselves, and above 0x10FFFF nothing can be
        // encoded.
        if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF)
            code_point = replacement_character;
        if (code_point >= 0x10000) {
            // The remaining 20 bits are split in two halves: 0x1F600 becomes 0xF600, giving 0xD83D
            // and 0xDE00.
            code_point -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code_point));
        }
    }
    return units;
}

std::wstring from_utf16(std::u16string_view units)
{
    std::wstring text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        // The length is checked before looking ahead, so a high surrogate at the very end counts
        // as unpaired and is replaced.
        if (is_high_surrogate(unit) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) +
                                                (units[i + 1] - 0xDC00)));
            ++i;
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            text.push_back(static_cast<wchar_t>(replacement_character));
        } else {
            text.push_back(static_cast<wchar_t>(unit));
        }
    }
    return text;
}

HGLOBAL make_utf16_block(std::wstring_view text)
{
    const std::u16string units = to_utf16(text);
    // One unit more than the text, for the terminator that c_str supplies to the copy.
    const SIZE_T bytes = (units.size() + 1) * sizeof(char16_t);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr) return nullptr;
    std::memcpy(GlobalLock(block), units.c_str(), bytes);
    GlobalUnlock(block);
    return block;
}

std::wstring read_utf16_block(HGLOBAL block)
{
    const auto* units = static_cast<const char16_t*>(GlobalLock(block));
    if (units == nullptr) return {};
    // A block can be larger than its text, so reading stops at the first null, or at the block's
    // end if there is none.
    const std::size_t count = GlobalSize(block) / sizeof(char16_t);
    const std::wstring text =
        from_utf16(std::u16string_view(units, std::find(units, units + count, u'\0') - units));
    // Unlocked only after the text has been copied, since units points into the block.
    GlobalUnlock(block);
    return text;
}

}  // namespace win32_detail
