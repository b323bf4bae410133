/*
 * Turns wide text, doubles and 32-bit words into narrow strings for printing; the number functions
 * answer NaN themselves and leave the rest to std::to_chars, which ignores the locale.
 */
#include "app/text_output.h"

#include "kymora/message_text.h"
#include "kymora/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace app {

std::string utf8(std::wstring_view text)
{
    return kymora::encode_utf8(text);
}

std::string quoted_text(std::wstring_view text)
{
    return kymora::escaped(utf8(text));
}

std::string shortest_text(double value)
{
    if (std::isnan(value))
        return "NaN";
    // A double's shortest form needs at most 24 characters; to_chars adds no terminator, so its
    // end pointer bounds the string.
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

std::string number_text(double value, int digits)
{
    if (std::isnan(value))
        return "NaN";
    char text[64];
    return {text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr};
}

std::string hex_word(std::uint32_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(word));
    return text;
}

}  // namespace app
