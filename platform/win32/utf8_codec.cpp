/*
 * Converts between UTF-8 bytes and strings with one wchar_t per code point, substituting a
 * replacement character where input is malformed instead of failing. Decoding asks lead_byte for
 * the number of continuation bytes, the range of the first one and the starting bits, then shifts
 * in six bits per continuation byte. Encoding picks the byte count from the size of the code
 * point. Neither direction keeps state between calls.
 */
#include "platform/win32/utf8_codec.h"

namespace win32_detail {
namespace {

constexpr wchar_t replacement_wide = 0xFFFD;

struct LeadByte {
    int continuation_count;
    unsigned char second_low;  // the range of the first continuation byte, which excludes
    unsigned char second_high; // overlong forms, surrogates and values above U+10FFFF
    char32_t initial_bits;
};

// 0xED has to be tested before the range 0xE1 to 0xEF, which contains it; otherwise ED A0 80 would
// decode to the surrogate U+D800. False means that the byte cannot start a sequence: a stray
// continuation byte, 0xC0, 0xC1, or 0xF5 and above.
bool lead_byte(unsigned char byte, LeadByte& lead)
{
    if (byte >= 0xC2 && byte <= 0xDF) {
        lead = {1, 0x80, 0xBF, byte & 0x1Fu};
    } else if (byte == 0xE0) {
        lead = {2, 0xA0, 0xBF, 0};
    } else if (byte == 0xED) {
        lead = {2, 0x80, 0x9F, 0xD};
    } else if (byte >= 0xE1 && byte <= 0xEF) {
        lead = {2, 0x80, 0xBF, byte & 0x0Fu};
    } else if (byte == 0xF0) {
        lead = {3, 0x90, 0xBF, 0};
    } else if (byte >= 0xF1 && byte <= 0xF3) {
        lead = {3, 0x80, 0xBF, byte & 0x07u};
    } else if (byte == 0xF4) {
        lead = {3, 0x80, 0x8F, 4};
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::wstring decode_utf8(std::string_view bytes, bool& invalid)
{
    invalid = false;
    std::wstring text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            text.push_back(byte);
            ++i;
            continue;
        }
        LeadByte lead{};
        if (!lead_byte(byte, lead)) {
            text.push_back(replacement_wide);
            invalid = true;
            ++i;
            continue;
        }
        // For E2 82 AC the value starts as 2, becomes 0x82 and ends as 0x20AC.
        char32_t code_point = lead.initial_bits;
        std::size_t next = i + 1;
        int taken = 0;
        for (; taken < lead.continuation_count && next < bytes.size(); ++taken, ++next) {
            const auto continuation = static_cast<unsigned char>(bytes[next]);
            const unsigned char low = taken == 0 ? lead.second_low : 0x80;
            const unsigned char high = taken == 0 ? lead.second_high : 0xBF;
            if (continuation < low || continuation > high) {
                break;
            }
            code_point = (code_point << 6) | (continuation & 0x3Fu);
        }
        if (taken == lead.continuation_count) {
            text.push_back(static_cast<wchar_t>(code_point));
        } else {
            text.push_back(replacement_wide);
            invalid = true;
        }
        // The byte that broke a sequence is not consumed but examined again as a possible lead: E2
        // 82 41 gives one U+FFFD and then the letter A. `next` is at least i + 1, so the loop
        // advances even when no continuation byte was taken.
        i = next;
    }
    return text;
}

std::string encode_utf8(std::wstring_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const wchar_t unit : text) {
        auto code_point = static_cast<char32_t>(unit);
        // A negative wchar_t converts to a huge char32_t, so the upper bound catches it too.
        if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
            code_point = replacement_wide;
        }
        if (code_point < 0x80) {
            bytes.push_back(static_cast<char>(code_point));
        } else if (code_point < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
        } else if (code_point < 0x10000) {
            // 0x20AC splits into 2, 2 and 0x2C, which gives E2 82 AC.
            bytes.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
        }
    }
    return bytes;
}

}  // namespace win32_detail
