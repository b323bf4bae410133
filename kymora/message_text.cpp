/*
 * Turns bytes of any kind into one printable line, and doubles into short decimal text.
 * escaped_prefix walks the input one UTF-8 sequence at a time, copying or escaping each; escaped
 * is the same walk without a limit.
 */
#include "kymora/message_text.h"

#include "kymora/utf8.h"

#include <charconv>
#include <cstdio>

namespace kymora {

namespace {

std::size_t sequence_length(unsigned char lead) noexcept
{
    // Judged by the lead byte alone: a stray continuation byte such as 0x80 gets 2, and the
    // caller's validity check then rejects it.
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

void append_escaped(std::string& out, unsigned code)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
    out += escaped;
}

}  // namespace

std::string escaped_prefix(std::string_view text, std::size_t longest)
{
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Tested before a character is added, so "abc" with a limit of 3 stays whole and with 2
        // becomes "ab...". An escape counts as one character.
        if (characters++ == longest)
            return out + "...";
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequence_length(lead);
        if (i + length > text.size() || first_invalid_utf8(text.substr(i, length)) != std::string_view::npos) {
            append_escaped(out, lead);
            // Moves on by one byte only, so a valid character right after a broken one is still
            // read.
            ++i;
            continue;
        }
        // C1 controls are U+0080..U+009F, the bytes C2 80..C2 9F.
        const bool c1 = lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        // The line and paragraph separators, U+2028 and U+2029, end a line where they are shown.
        const bool separator = text.substr(i, length) == "\u2028" || text.substr(i, length) == "\u2029";
        if (lead < 0x20 || lead == 0x7F || c1)
            append_escaped(out, c1 ? static_cast<unsigned char>(text[i + 1]) : lead);
        else if (separator)
            for (const char byte : text.substr(i, length)) append_escaped(out, static_cast<unsigned char>(byte));
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string escaped(std::string_view text)
{
    return escaped_prefix(text, std::string_view::npos);
}

std::string number_text(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace kymora
