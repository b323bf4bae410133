/*
 * Turns text into doubles and truth values, and doubles back into text, by ASCII rules that do not
 * depend on the process locale. For numbers, scan checks the grammar and rewrites the wide text as
 * plain characters for std::from_chars, dropping grouping commas and counting digits on the way.
 * parse_number then uses those counts to tell a value too large from one too small, since
 * from_chars reports both with the same error.
 */
#include "platform/com/variant_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace variant_text {
namespace {

bool is_blank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::wstring_view trim(std::wstring_view text)
{
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// The digits of a number as from_chars reads them, with what decides overflow from
// underflow when it cannot represent the value.
struct Scanned {
    std::string chars;
    long long integer_digits = 0;       // significant digits before the point
    long long fraction_zeros = 0;       // zeros after the point before the first other digit
    long long exponent = 0;             // saturated, only its size matters
};

bool scan(std::wstring_view text, Scanned& out)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        // from_chars rejects a leading plus, so only a minus is passed on.
        if (text[i] == L'-') out.chars += '-';
        ++i;
    }
    bool digits = false;
    bool significant = false;
    // Commas are skipped once a digit has been seen, whatever the group sizes: "1,234" and "12,34"
    // both read as 1234.
    for (; i < text.size(); ++i) {
        if (is_digit(text[i])) {
            digits = true;
            significant = significant || text[i] != L'0';
            if (significant) ++out.integer_digits;
            out.chars += static_cast<char>(text[i]);
        } else if (text[i] != L',' || !digits) {
            break;
        }
    }
    if (i < text.size() && text[i] == L'.') {
        out.chars += '.';
        for (++i; i < text.size() && is_digit(text[i]); ++i) {
            if (!significant && text[i] == L'0') ++out.fraction_zeros;
            significant = significant || text[i] != L'0';
            digits = true;
            out.chars += static_cast<char>(text[i]);
        }
    }
    if (!digits) return false;
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        out.chars += 'e';
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
            negative = text[i] == L'-';
            out.chars += static_cast<char>(text[i]);
            ++i;
        }
        // An exponent mark needs a digit after it; "1e" and "1e+" are no numbers.
        if (i == text.size() || !is_digit(text[i])) return false;
        for (; i < text.size() && is_digit(text[i]); ++i) {
            out.chars += static_cast<char>(text[i]);
            // The cap keeps a long run of exponent digits from overflowing the counter; chars
            // still receives them all.
            out.exponent = std::min(out.exponent * 10 + (text[i] - L'0'), 1'000'000'000LL);
        }
        if (negative) out.exponent = -out.exponent;
    }
    return i == text.size();
}

}  // namespace

HRESULT parse_number(std::wstring_view text, double& value)
{
    Scanned scanned;
    if (!scan(trim(text), scanned)) return DISP_E_TYPEMISMATCH;
    const char* first = scanned.chars.data();
    const char* last = first + scanned.chars.size();
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (error == std::errc::result_out_of_range) {
        // Out of range either way: the decimal magnitude tells which.
        const long long magnitude = scanned.integer_digits > 0
                                        ? scanned.integer_digits + scanned.exponent
                                        : scanned.exponent - scanned.fraction_zeros;
        // "1e400" has magnitude 1 + 400 = 401 and overflows; "0.001e-400" has -400 - 2 = -402 and
        // reads as 0.
        if (magnitude > 0) return DISP_E_OVERFLOW;
        value = scanned.chars.front() == '-' ? -0.0 : 0.0;
        return S_OK;
    }
    if (error != std::errc{} || end != last) return DISP_E_TYPEMISMATCH;
    value = parsed;
    return S_OK;
}

bool parse_truth(std::wstring_view text, bool& value)
{
    const auto equals = [](std::wstring_view a, std::wstring_view b) {
        return std::ranges::equal(a, b, [](wchar_t x, wchar_t y) {
            const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c + 32 : c; };
            return lower(x) == lower(y);
        });
    };
    // value is written only on a match, so to_bool can go on to read the same text as a number.
    text = trim(text);
    if (equals(text, L"true")) {
        value = true;
        return true;
    }
    if (equals(text, L"false")) {
        value = false;
        return true;
    }
    return false;
}

std::wstring format_double(double value)
{
    // This also turns -0.0 into "0" instead of "-0".
    if (value == 0.0) return L"0";
    char buffer[64];
    // Fifteen digits hide binary noise: the sum 0.1 + 0.2 prints as 0.3. The longest result, with
    // sign, point and exponent, is far shorter than the buffer, so the error code needs no test.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::wstring text(buffer, result.ptr);
    std::ranges::transform(text, text.begin(), [](wchar_t c) {
        return c >= L'a' && c <= L'z' ? c - 32 : c;
    });
    return text;
}

}  // namespace variant_text
