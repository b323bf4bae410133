#pragma once

// Parameter text: how argument values travel between the macro commands and the writing of
// their macro text and help. A comma-separated list of triples type, name, value; a value
// that starts with "{{" and ends with "}}" is a group whose commas belong to it. In a value
// every comma is written as ";;", and ";", "{" and "}" as ";:", ";<" and ";>", so that any text
// reads back as it was; in a name (a help text, on the help path) a comma is written as ";".

#include "foundation/wide_string.h"
#include "platform/win32/windows_types.h"

#include <string>
#include <string_view>
#include <vector>

namespace VSK {

inline constexpr std::wstring_view ParameterGroupOpen = L"{{";
inline constexpr std::wstring_view ParameterGroupClose = L"}}";

// The pieces between the commas that lie outside groups. A group's pieces are joined again
// with ", " and lose their marks. An empty open mark makes no group.
std::vector<std::wstring> SplitParameterText(std::wstring_view text, std::wstring_view open,
                                             std::wstring_view close);

// The type code of a type name, compared after lower-casing: "string" 2, "safearray" 3,
// "rect" 4, "bool" 5, anything else 0 (the MacroValue* codes).
ULONG ParameterTypeCode(std::wstring_view typeName);

// One triple of parameter text, read: ";" in the name read as ",", the value's escapes undone,
// the type coded.
struct ParameterTriple {
    std::wstring name;
    std::wstring value;
    ULONG typeCode;
};
// The triples of split parameter text; none unless the piece count is a multiple of three.
std::vector<ParameterTriple> ReadParameterTriples(const std::vector<std::wstring>& pieces);

// Appends a triple, after a comma when the text is not empty; the value escaped.
void AppendParameterTriple(std::wstring& text, std::wstring_view type, std::wstring_view name,
                           std::wstring_view value);
// A help text as the name of a help triple: every comma as ";".
std::wstring HelpTripleName(std::wstring_view help);
// A parameter's name: its help text up to the first blank.
std::wstring ParameterName(std::wstring_view help);

// The type names of parameter text.
template <class T>
inline constexpr const wchar_t* ParameterTypeName = nullptr;
template <>
inline constexpr const wchar_t* ParameterTypeName<double> = L"double";
template <>
inline constexpr const wchar_t* ParameterTypeName<LONG> = L"int";
template <>
inline constexpr const wchar_t* ParameterTypeName<ULONG> = L"uint32";
template <>
inline constexpr const wchar_t* ParameterTypeName<bool> = L"bool";
template <>
inline constexpr const wchar_t* ParameterTypeName<String> = L"String";

// Values as parameter text, numbers in the classic locale. A double takes the general form
// with the fewest significant digits, 6 to 17, that read back as the same double.
std::wstring ParameterValueText(double value);
std::wstring ParameterValueText(LONG value);
std::wstring ParameterValueText(ULONG value);
std::wstring ParameterValueText(bool value);
std::wstring ParameterValueText(const String& value);

}  // namespace VSK
