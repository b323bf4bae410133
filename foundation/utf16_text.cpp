#include "foundation/utf16_text.h"

#include <cstdint>
#include <cstring>

#include "platform/win32/global_memory.h"

namespace VSK {
namespace {

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUnit(std::vector<BYTE>& out, std::uint32_t unit)
{
    out.push_back(static_cast<BYTE>(unit & 0xFF));
    out.push_back(static_cast<BYTE>(unit >> 8));
}

} // namespace

std::wstring DecodeUtf16LE(const BYTE* bytes, std::size_t units)
{
    std::wstring text;
    text.reserve(units);
    auto unitAt = [bytes](std::size_t i) {
        return static_cast<std::uint32_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t unit = unitAt(i);
        if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
            const std::uint32_t low = unitAt(++i);
            const std::uint32_t code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            text.push_back(static_cast<wchar_t>(code));
        } else {
            text.push_back(static_cast<wchar_t>(unit));
        }
    }
    return text;
}

void AppendUtf16LE(std::vector<BYTE>& out, const wchar_t* text, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const auto code = static_cast<std::uint32_t>(text[i]);
        if (code <= 0xFFFF) {
            AppendUnit(out, code);
        } else if (code <= 0x10FFFF) {
            AppendUnit(out, 0xD800 + ((code - 0x10000) >> 10));
            AppendUnit(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            AppendUnit(out, 0xFFFD);
        }
    }
}

HGLOBAL NewUnicodeTextBlock(const wchar_t* text, std::size_t count)
{
    std::vector<BYTE> bytes;
    AppendUtf16LE(bytes, text, count);
    bytes.insert(bytes.end(), {0, 0});
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (block == nullptr) return nullptr;
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

} // namespace VSK
