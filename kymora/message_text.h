#pragma once

// Texts for messages that quote what was read or give a number.

#include "kymora/kymora_api.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kymora {

// At most `longest` characters of the text, "..." after them when there are more: control
// characters (NUL and C1 included), the line and paragraph separators (U+2028, U+2029, as their
// three bytes) and bytes that are not UTF-8 written as \xNN. However long or binary what was
// read, the message stays short, one line, and prints as text.
KYMORA_API std::string escaped_prefix(std::string_view text, std::size_t longest);
// The whole text, escaped as escaped_prefix escapes it: a message that quotes it stays one line.
KYMORA_API std::string escaped(std::string_view text);

// The shortest decimal that reads back as the value ("0.001", "1e+300", "inf", "nan").
KYMORA_API std::string number_text(double value);

}  // namespace kymora
