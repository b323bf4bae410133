#include "kymora/kept_text.h"

#include "kymora/channel.h"
#include "kymora/utf8.h"

namespace kymora {

std::optional<std::string> why_text_not_kept(std::wstring_view text)
{
    // A file holds UTF-8: what does not read back as it is, a lone surrogate, is no text.
    if (decode_utf8(encode_utf8(text)) != text) return "is not Unicode text";
    const std::size_t at = text.find_first_of(std::wstring_view(L"\0\n\r", 3));
    if (at == std::wstring_view::npos) return std::nullopt;
    if (text[at] == L'\0') return "holds a NUL character";
    return text[at] == L'\n' ? "holds a line feed" : "holds a carriage return";
}

std::optional<std::string> why_channel_text_not_kept(std::wstring_view text)
{
    if (text.size() > longest_channel_text)
        return "is " + std::to_string(text.size()) + " characters long, " + beyond_longest_channel_text();
    return why_text_not_kept(text);
}

std::string beyond_longest_channel_text()
{
    return "more than the " + std::to_string(longest_channel_text) + " characters a channel's title or unit may have";
}

}  // namespace kymora
