#pragma once

// Entry names: UTF-16 on disk, at most 31 units, compared with ASCII letters folded.

#include <optional>
#include <string>

namespace VSK {

// The stored form of a name; a pair of surrogates is never cut in two. Empty when a unit is
// no Unicode code point.
std::optional<std::u16string> StoredName(const wchar_t* name);

std::wstring WideName(const std::u16string& name);

// Only 'a' to 'z' are folded; every other unit must be equal.
bool SameName(const std::u16string& a, const std::u16string& b);

} // namespace VSK
