#include "kymora/text_encoding.h"

#include "kymora/utf8.h"
#include "platform/win32/code_page.h"

#include <algorithm>
#include <array>

namespace kymora {

namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16le_mark = "\xFF\xFE";
constexpr std::string_view utf16be_mark = "\xFE\xFF";

// Refuses the text where `decoded`, the valid text before the fault, ends.
[[noreturn]] void refuse_after(std::string_view decoded, const char* why)
{
    const std::size_t line = static_cast<std::size_t>(std::count(decoded.begin(), decoded.end(), '\n')) + 1;
    const std::size_t line_start = decoded.find_last_of('\n');
    const std::size_t column =
        count_code_points(line_start == std::string_view::npos ? decoded : decoded.substr(line_start + 1)) + 1;
    throw RecordingError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + why, line,
        column);
}

void append_code_point(std::string& out, char32_t c)
{
    const auto wide = static_cast<wchar_t>(c);
    append_utf8(out, std::wstring_view(&wide, 1));
}

std::string from_utf16(std::string_view bytes, bool big_endian)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    const auto unit = [&](std::size_t i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(big_endian ? first << 8 | second : second << 8 | first);
    };
    if (bytes.size() % 2 != 0)
        refuse_after(out, "the UTF-16 text ends in half a character");
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const char16_t high = unit(i);
        if (high < 0x80) {
            out.push_back(static_cast<char>(high));
        } else if (high < 0xD800 || high > 0xDFFF) {
            append_code_point(out, high);
        } else {
            const char16_t low = i + 3 < bytes.size() ? unit(i + 2) : 0;
            if (high > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
                refuse_after(out, "the text is not valid UTF-16 (a lone surrogate)");
            append_code_point(out, 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00));
            i += 2;
        }
    }
    return out;
}

std::string from_windows_1252(std::string_view bytes)
{
    static const std::array<std::string, 128> upper_half = [] {
        std::array<std::string, 128> table;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char narrow = static_cast<char>(byte);
            wchar_t wide = 0;
            MultiByteToWideChar(CP_WINDOWS_1252, 0, &narrow, 1, &wide, 1);
            append_utf8(table[static_cast<std::size_t>(byte - 0x80)], std::wstring_view(&wide, 1));
        }
        return table;
    }();
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80)
            out.push_back(byte);
        else
            out += upper_half[value - 0x80];
    }
    return out;
}

// Text in UTF-16 without a mark holds a NUL byte beside nearly every character of a Latin
// heading; a UTF-8 or code page 1252 heading holds none.
bool first_line_holds_nul(std::string_view bytes) noexcept
{
    const std::string_view first = bytes.substr(0, std::min(bytes.find('\n'), bytes.size()));
    return first.find('\0') != std::string_view::npos;
}

}  // namespace

DecodedText decode_recording_text(std::string_view bytes)
{
    DecodedText decoded;
    if (bytes.starts_with(utf8_mark)) {
        decoded.encoding = TextEncoding::utf8_with_mark;
        bytes.remove_prefix(utf8_mark.size());
        if (const std::size_t invalid = first_invalid_utf8(bytes); invalid != std::string_view::npos)
            refuse_after(bytes.substr(0, invalid), "the text is not valid UTF-8, though it begins with its byte order mark");
        decoded.text = bytes;
    } else if (bytes.starts_with(utf16le_mark) || bytes.starts_with(utf16be_mark)) {
        const bool big_endian = bytes.starts_with(utf16be_mark);
        decoded.encoding = big_endian ? TextEncoding::utf16be : TextEncoding::utf16le;
        decoded.converted = from_utf16(bytes.substr(2), big_endian);
        decoded.text = decoded.converted;
    } else if (first_line_holds_nul(bytes)) {
        throw RecordingError(
            "line 1, column 1: the file looks like UTF-16 without a byte order mark (NUL bytes in its first "
            "line): save it as UTF-8",
            1, 1);
    } else if (first_invalid_utf8(bytes) == std::string_view::npos) {
        decoded.text = bytes;
    } else {
        decoded.encoding = TextEncoding::windows_1252;
        decoded.converted = from_windows_1252(bytes);
        decoded.text = decoded.converted;
    }
    return decoded;
}

}  // namespace kymora
