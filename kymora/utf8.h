#pragma once

#include "kymora/kymora_api.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kymora {

// Decodes UTF-8 into wide text, one wchar_t per code point; nullopt for malformed input
// (overlong forms, surrogates and code points past U+10FFFF included).
KYMORA_API std::optional<std::wstring> decode_utf8(std::string_view bytes);
// The offset of the first byte that does not begin a valid UTF-8 sequence (the same rules as
// decode_utf8), or npos when all of `bytes` is valid.
KYMORA_API std::size_t first_invalid_utf8(std::string_view bytes) noexcept;
KYMORA_API void append_utf8(std::string& out, std::wstring_view text);
KYMORA_API std::string encode_utf8(std::wstring_view text);
// The number of code points that begin in `bytes`: a column count.
KYMORA_API std::size_t count_code_points(std::string_view bytes) noexcept;

}  // namespace kymora
