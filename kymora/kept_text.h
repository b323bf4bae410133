#pragma once

// The texts a document file keeps: Unicode text without a NUL, which ends a text wherever it is
// handed on, and without a line feed or carriage return, which break the line of a table or
// message that shows it; a channel's title or unit (a unit a conversion shows included) also
// of at most longest_channel_text characters. Each check answers why a text is not kept, in
// words that follow its name ("holds a line feed"); none when it is.

#include "kymora/kymora_api.h"

#include <optional>
#include <string>
#include <string_view>

namespace kymora {

KYMORA_API std::optional<std::string> why_text_not_kept(std::wstring_view text);
KYMORA_API std::optional<std::string> why_channel_text_not_kept(std::wstring_view text);
// "more than the 1000 characters a channel's title or unit may have".
KYMORA_API std::string beyond_longest_channel_text();

}  // namespace kymora
