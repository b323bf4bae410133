#include "host/macro_parameter_text.h"

#include "foundation/string_streams.h"
#include "host/macro_command_interfaces.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>

namespace VSK {

namespace {

constexpr std::size_t npos = std::wstring_view::npos;

// Whether the comma at `at` (the end of the text when no comma is left) lies inside a group.
bool InsideGroup(std::wstring_view text, std::size_t at, std::wstring_view open,
                 std::wstring_view close)
{
    if (open.empty()) return false;
    for (std::size_t start = text.find(open); start != npos && start < at;) {
        const std::size_t end = text.find(close, start);
        if (end == npos || end >= at) return true;
        start = text.find(open, end);
    }
    return false;
}

// text[from, to); empty when `to` does not lie after `from`.
std::wstring_view Piece(std::wstring_view text, std::size_t from, std::size_t to)
{
    return to > from ? text.substr(from, to - from) : std::wstring_view();
}

std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to)
{
    std::wstring result;
    std::size_t position = 0;
    for (std::size_t found; (found = text.find(from, position)) != npos;
         position = found + from.size()) {
        result.append(text.substr(position, found - position));
        result.append(to);
    }
    result.append(text.substr(position));
    return result;
}

// Value escapes: ",", as the host's parameter text has it, and ";" and the group marks' braces,
// so that no value text holds a ";;" or a group mark of its own.
constexpr struct {
    wchar_t unit;
    wchar_t escape;
} ValueEscapes[] = {{L',', L';'}, {L';', L':'}, {L'{', L'<'}, {L'}', L'>'}};

std::wstring EscapedValue(std::wstring_view value)
{
    std::wstring text;
    for (const wchar_t unit : value) {
        const auto* escape = std::find_if(std::begin(ValueEscapes), std::end(ValueEscapes),
                                          [unit](const auto& e) { return e.unit == unit; });
        if (escape != std::end(ValueEscapes)) {
            text += L';';
            text += escape->escape;
        } else {
            text += unit;
        }
    }
    return text;
}

std::wstring ReadValue(std::wstring_view text)
{
    std::wstring value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto* escape =
            text[i] != L';' || i + 1 == text.size()
                ? std::end(ValueEscapes)
                : std::find_if(std::begin(ValueEscapes), std::end(ValueEscapes),
                               [next = text[i + 1]](const auto& e) { return e.escape == next; });
        if (escape != std::end(ValueEscapes)) {
            value += escape->unit;
            ++i;
        } else {
            value += text[i];
        }
    }
    return value;
}

std::wstring Text(OStringStream& stream)
{
    const String text = stream.Str();
    return std::wstring(text.CStr(), text.Length());
}

template <class Integer>
std::wstring IntegerText(Integer value)
{
    Automation::ClassicOStringStream stream;
    stream << value;
    return Text(stream);
}

bool ReadsBackAs(const std::wstring& text, double value)
{
    const std::string narrow(text.begin(), text.end());
    double read = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), read);
    return error == std::errc() && end == narrow.data() + narrow.size() && read == value;
}

}  // namespace

std::vector<std::wstring> SplitParameterText(std::wstring_view text, std::wstring_view open,
                                             std::wstring_view close)
{
    std::vector<std::wstring> pieces;
    if (text.empty()) return pieces;
    std::wstring group;
    bool collecting = false;
    for (std::size_t position = 0;;) {
        const std::size_t comma = text.find(L',', position);
        const bool last = comma == npos;
        const std::size_t end = last ? text.size() : comma;
        const std::wstring_view piece = Piece(text, position, end);
        const bool inside = InsideGroup(text, end, open, close);
        if (!collecting && !inside) {
            pieces.emplace_back(piece);
        } else if (!collecting) {
            // A group that opens in the last piece ends with the text.
            group = Piece(text, position + open.size(), end);
            if (last)
                pieces.push_back(std::move(group));
            else
                collecting = true;
        } else if (inside && !last) {
            group += L", ";
            group += piece;
        } else {
            // The group ends here; the end of the text also ends a group left open, whose
            // piece may be shorter than the close mark.
            if (piece.find(close) != npos) group += L", ";
            group += Piece(text, position, end - std::min(end, close.size()));
            pieces.push_back(std::move(group));
            collecting = false;
        }
        if (last) break;
        position = comma + 1;
    }
    return pieces;
}

ULONG ParameterTypeCode(std::wstring_view typeName)
{
    std::wstring lower(typeName);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; });
    if (lower == L"string") return MacroValueString;
    if (lower == L"safearray") return MacroValueSafeArray;
    if (lower == L"rect") return MacroValueRect;
    if (lower == L"bool") return MacroValueBool;
    return MacroValuePlain;
}

std::vector<ParameterTriple> ReadParameterTriples(const std::vector<std::wstring>& pieces)
{
    std::vector<ParameterTriple> triples;
    if (pieces.size() % 3 != 0) return triples;
    for (std::size_t i = 0; i < pieces.size(); i += 3)
        triples.push_back({ReplaceAll(pieces[i + 1], L";", L","), ReadValue(pieces[i + 2]),
                           ParameterTypeCode(pieces[i])});
    return triples;
}

void AppendParameterTriple(std::wstring& text, std::wstring_view type, std::wstring_view name,
                           std::wstring_view value)
{
    if (!text.empty()) text += L',';
    text.append(type);
    text += L',';
    text.append(name);
    text += L',';
    text += EscapedValue(value);
}

std::wstring HelpTripleName(std::wstring_view help) { return ReplaceAll(help, L",", L";"); }

std::wstring ParameterName(std::wstring_view help)
{
    return std::wstring(help.substr(0, help.find(L' ')));
}

std::wstring ParameterValueText(double value)
{
    // Six digits alone would replay 1.23456789 as 1.23457, another value.
    constexpr int LeastDigits = 6;
    constexpr int MostDigits = 17;
    std::wstring text;
    for (int digits = LeastDigits; digits <= MostDigits; ++digits) {
        Automation::ClassicOStringStream stream;
        stream << std::setprecision(digits) << value;
        text = Text(stream);
        if (std::isnan(value) || ReadsBackAs(text, value)) break;
    }
    return text;
}

std::wstring ParameterValueText(LONG value) { return IntegerText(value); }

std::wstring ParameterValueText(ULONG value) { return IntegerText(value); }

std::wstring ParameterValueText(bool value) { return value ? L"1" : L"0"; }

std::wstring ParameterValueText(const String& value)
{
    return std::wstring(value.CStr(), value.Length());
}

}  // namespace VSK
