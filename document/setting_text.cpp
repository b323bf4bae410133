/*
 * Turns a model's settings into text and text back into settings, choosing the form by the type of
 * the setting's id. Both directions start with HoldsSetting, since the later steps dereference the
 * type and the stored value without testing them. Reading goes from a typed getter through Field
 * into a formatter. Writing goes from trimmed text or tokens through a parser that yields an empty
 * optional for malformed input, then for most types through SettingOutOfRange, and last into the
 * typed setter. Malformed text therefore leaves the model as it was, except for a plain double,
 * where it is stored as a marker NaN.
 */
#include "document/setting_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <iterator>
#include <cwctype>
#include <sstream>
#include <vector>

#include "document/setting_ids.h"
#include "foundation/marker_nan.h"

namespace Tavrin {

std::wstring FormatDoubleSetting(double value)
{
    // The two markers must be tested before std::isnan: they are NaNs themselves, and would both
    // come out as "nan", leaving DoubleOf unable to tell which one was stored.
    if (IsNoValueNaN(value)) return L"blank";
    if (IsInvalidNaN(value)) return L"not-a-number";
    if (std::isnan(value)) return L"nan";
    if (std::isinf(value)) return value > 0 ? L"inf" : L"-inf";
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // so 1.30 becomes "1.3". The longest such text has 24 characters, so 32 suffice and the error
    // code needs no test.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return std::wstring(digits, written.ptr);
}

// A backslash already in the text passes through as it is, so the result is for reading and cannot
// be parsed back without doubt.
std::wstring EscapedControls(std::wstring_view text)
{
    std::wstring shown;
    for (const wchar_t c : text) {
        if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F)) {
            shown += c;
            continue;
        }
        wchar_t escaped[8];
        // Two hex digits cover the codes up to 0x9F: a line feed becomes \x0A, four characters and
        // the terminator.
        std::swprintf(escaped, std::size(escaped), L"\\x%02X", static_cast<unsigned>(c));
        shown += escaped;
    }
    return shown;
}

namespace {

// Puts the separator before each element but the first, so an empty range gives an empty text and
// nothing trails at the end.
template <class Range, class Write>
std::wstring Joined(const Range& values, const wchar_t* separator, Write write)
{
    std::wstring text;
    bool first = true;
    for (const auto& value : values) {
        if (!first) text += separator;
        text += write(value);
        first = false;
    }
    return text;
}

std::wstring IdsText(const IdSet& ids)
{
    // Sorted in a copy so that equal sets give equal text whatever order they iterate in: 7, 0 and
    // 3 read "0 3 7".
    std::vector<std::int32_t> sorted(ids.begin(), ids.end());
    std::ranges::sort(sorted);
    return Joined(sorted, L" ", [](std::int32_t id) { return std::to_wstring(id); });
}

// Writes the form RecordOf reads: value 1.5, words 1 to 4 and ids 3 and 0 give "1.5 1 2 3 4 {0
// 3}".
std::wstring RecordText(const SettingRecord& record)
{
    std::wstring text = FormatDoubleSetting(record.value);
    for (const std::int32_t word : record.words) text += L" " + std::to_wstring(word);
    return text + L" {" + IdsText(record.ids) + L"}";
}

// Value is deduced from the getter, so the getter passed decides what type comes back.
// FormatSetting dereferences the result at once, so it must be asked only for ids the model holds,
// with the getter that fits the id's type.
template <class Value>
Value* Field(ModelBaseNoTpl& model, std::int32_t id,
             void (ModelBaseNoTpl::*get)(std::int32_t, Value**))
{
    Value* value = nullptr;
    (model.*get)(id, &value);
    return value;
}

// Splits at runs of whitespace, line breaks included, so repeated blanks make no empty tokens and
// a blank text gives none at all.
std::vector<std::wstring> Tokens(const std::wstring& text)
{
    std::wistringstream in(text);
    std::vector<std::wstring> tokens;
    for (std::wstring token; in >> token;) tokens.push_back(token);
    return tokens;
}

std::wstring Trimmed(const std::wstring& text)
{
    const auto first = std::ranges::find_if_not(text, [](wchar_t c) { return std::iswspace(c); });
    // On an all-blank text, first is already the end, so the loop stops at once and the result is
    // empty. Whitespace inside the text stays.
    auto last = text.end();
    while (last != first && std::iswspace(*(last - 1))) --last;
    return std::wstring(first, last);
}

// The token as ASCII, for the classic number parsers; none when it holds anything else.
std::optional<std::string> Ascii(const std::wstring& token)
{
    std::string narrow;
    for (const wchar_t c : token) {
        // The lower bound turns away NUL, and negative values where wchar_t is signed; what passes
        // fits a char without loss.
        if (c <= 0 || c >= 0x80) return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    return narrow;
}

// The whole token must be the number: "12abc" fails, as do "3.5" read as an integer and 3000000000
// read as a 32-bit one. The result does not depend on the locale.
template <class Number>
std::optional<Number> NumberOf(const std::wstring& token)
{
    const auto narrow = Ascii(token);
    if (!narrow || narrow->empty()) return std::nullopt;
    const char* first = narrow->data();
    const char* last = first + narrow->size();
    if (*first == '+') ++first;  // the classic streams take a leading plus; from_chars does not
    Number value{};
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

// A double as FormatDoubleSetting writes it, or any classic number.
std::optional<double> DoubleOf(const std::wstring& token)
{
    if (token == L"blank") return NoValueNaN;
    if (token == L"not-a-number") return InvalidNaN;
    // "nan", "inf" and "-inf" need no branch of their own, since from_chars reads them for a
    // double.
    return NumberOf<double>(token);
}

// No tokens give an empty set, which is a value and not a failure. Repeated ids collapse into one,
// and one bad token fails the whole list.
std::optional<IdSet> IdsOf(const std::vector<std::wstring>& tokens)
{
    IdSet ids;
    for (const std::wstring& token : tokens) {
        const auto id = NumberOf<std::int32_t>(token);
        if (!id) return std::nullopt;
        ids.insert(*id);
    }
    return ids;
}

// Keeps order and repeats, and takes the marker words as elements, so a vector with blanks in it
// survives the way through text.
std::optional<std::vector<double>> DoublesOf(const std::vector<std::wstring>& tokens)
{
    std::vector<double> values;
    for (const std::wstring& token : tokens) {
        const auto value = DoubleOf(token);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

// "value w1 w2 w3 w4 {ids}"
std::optional<SettingRecord> RecordOf(const std::wstring& text)
{
    // Taking the first opening and the last closing brace leaves stray braces among the ids, where
    // they fail as numbers: "{5} {6}" yields the tokens "5}" and "{6".
    const auto open = text.find(L'{');
    const auto close = text.rfind(L'}');
    if (open == std::wstring::npos || close == std::wstring::npos || close < open ||
        !Trimmed(text.substr(close + 1)).empty())
        return std::nullopt;
    const std::vector<std::wstring> head = Tokens(text.substr(0, open));
    const auto ids = IdsOf(Tokens(text.substr(open + 1, close - open - 1)));
    // The count of five, one value and four words, must hold before head is indexed below.
    if (head.size() != 5 || !ids) return std::nullopt;
    SettingRecord record;
    const auto value = DoubleOf(head[0]);
    if (!value) return std::nullopt;
    record.value = *value;
    for (int i = 0; i < 4; ++i) {
        const auto word = NumberOf<std::int32_t>(head[static_cast<std::size_t>(i) + 1]);
        if (!word) return std::nullopt;
        record.words[i] = *word;
    }
    record.ids = *ids;
    return record;
}

std::optional<std::vector<SettingRecord>> RecordsOf(const std::wstring& text)
{
    std::vector<SettingRecord> records;
    // Blank text is an empty list. Without this line a text of spaces would reach RecordOf as one
    // part and be refused.
    if (Trimmed(text).empty()) return records;
    std::wistringstream in(text);
    // A semicolon as the very last character adds no further part, but an empty part between two
    // semicolons fails the whole list.
    for (std::wstring part; std::getline(in, part, L';');) {
        const auto record = RecordOf(part);
        if (!record) return std::nullopt;
        records.push_back(*record);
    }
    return records;
}

// "RxC" and then R × C values.
std::optional<DoubleGrid> GridOf(const std::vector<std::wstring>& tokens)
{
    if (tokens.empty()) return std::nullopt;
    const auto x = tokens[0].find(L'x');
    if (x == std::wstring::npos) return std::nullopt;
    const auto rows = NumberOf<std::uint32_t>(tokens[0].substr(0, x));
    const auto columns = NumberOf<std::uint32_t>(tokens[0].substr(x + 1));
    const auto values = DoublesOf(std::vector<std::wstring>(tokens.begin() + 1, tokens.end()));
    // The product is taken in 64 bits because it could wrap in 32: 65536x65536 would become 0 and
    // match a grid with no values. "2x3" needs exactly six values, and "0x0" alone is a valid
    // empty grid.
    if (!rows || !columns || !values ||
        values->size() != std::uint64_t{*rows} * std::uint64_t{*columns})
        return std::nullopt;
    return DoubleGrid{*values, *rows, *columns};
}

// A first letter that is an SI prefix, followed by more, is the prefix; u stands for micro.
VSK::PrefixedUnit UnitOf(const std::wstring& text)
{
    static const std::wstring prefixes = L"afpnu\u00B5mkMG";
    // Only the first letter is looked at: "mV" splits into m and V, and "mmHg" into m and mHg. A
    // single letter such as "m" has nothing after it and stays a unit.
    if (text.size() < 2 || prefixes.find(text[0]) == std::wstring::npos)
        return VSK::PrefixedUnit(text);
    VSK::PrefixedUnit unit(text.substr(1));
    unit.SetPrefix(text[0] == L'u' ? VSK::MicroSign : text[0]);
    return unit;
}

// The words are matched exactly, so "True" or "yes" is no value.
std::optional<bool> BoolOf(const std::wstring& token)
{
    if (token == L"true" || token == L"1") return true;
    if (token == L"false" || token == L"0") return false;
    return std::nullopt;
}

// Any 32-bit number passes here, negative ones too; whether the channel exists is left to the
// range check in StoredWithin.
std::optional<std::int32_t> ChannelOf(const std::wstring& token)
{
    if (token == L"none") return NoChannel;
    return NumberOf<std::int32_t>(token);
}

SetResult Stored(bool accepted)
{
    return {accepted ? SetOutcome::Stored : SetOutcome::Refused, IdStringPair::Empty()};
}

SetResult NotAValue() { return {SetOutcome::NotAValue, IdStringPair::Empty()}; }

// Stored when the model declares nothing against the value.
template <class Value, class Setter>
SetResult StoredWithin(ModelBaseNoTpl& model, std::int32_t id, const Value& value, Setter set)
{
    // The range is checked before the setter runs, so a value outside it changes nothing and the
    // caller gets the model's own words for why.
    if (auto why = SettingOutOfRange(model, id, value)) return {SetOutcome::OutOfRange, std::move(*why)};
    return Stored((model.*set)(id, value));
}

// The two numbers of the analysis settings: numbers within their ranges only.
SetResult SetRangedNumber(ModelBaseNoTpl& model, std::int32_t id, const std::wstring& text)
{
    // NumberOf instead of DoubleOf: empty text, "blank" and "not-a-number", which other doubles
    // take, are turned away here.
    const auto value = NumberOf<double>(Trimmed(text));
    if (!value) {
        static const IdStringPair peakHeight(22909, 22910);
        static const IdStringPair period(22913, 22914);
        // One test is enough to pick the words, because SetSettingFromText sends only these two
        // ids here.
        return {SetOutcome::NotAValue, id == PeakHeightId ? peakHeight : period};
    }
    return StoredWithin(model, id, *value, &ModelBaseNoTpl::SetDoubleSetting);
}

// For setters that take their value by copy. No range check comes between parser and setter here,
// unlike in StoredWithin.
template <class Value>
SetResult StoredIf(const std::optional<Value>& value,
                   bool (ModelBaseNoTpl::*set)(std::int32_t, Value), ModelBaseNoTpl& model,
                   std::int32_t id)
{
    return value ? Stored((model.*set)(id, *value)) : NotAValue();
}

// The same for setters that take a const reference: their member pointers have another type, which
// the overload above cannot match.
template <class Value>
SetResult StoredIf(const std::optional<Value>& value,
                   bool (ModelBaseNoTpl::*set)(std::int32_t, const Value&), ModelBaseNoTpl& model,
                   std::int32_t id)
{
    return value ? Stored((model.*set)(id, *value)) : NotAValue();
}

}  // namespace

bool HoldsSetting(ModelBaseNoTpl& model, std::int32_t id)
{
    // The bounds come first because a negative id would turn into a huge index in the cast.
    return id >= 0 && id < SettingIdCount && model.GetSettingIds().test(static_cast<std::size_t>(id));
}

std::optional<std::wstring> FormatSetting(ModelBaseNoTpl& model, std::int32_t id)
{
    if (!HoldsSetting(model, id)) return std::nullopt;
    using M = ModelBaseNoTpl;
    switch (*SettingTypeOf(id)) {
    case SettingType::Enum: return std::to_wstring(*Field(model, id, &M::GetEnumSetting));
    case SettingType::Channel: {
        const std::int32_t channel = *Field(model, id, &M::GetIntSetting);
        return channel == NoChannel ? L"none" : std::to_wstring(channel);
    }
    case SettingType::Bool: return *Field(model, id, &M::GetBoolSetting) ? L"true" : L"false";
    case SettingType::Double: return FormatDoubleSetting(*Field(model, id, &M::GetDoubleSetting));
    case SettingType::Unit: return Field(model, id, &M::GetTextSetting)->GetText();
    case SettingType::String: {
        const VSK::String& text = *Field(model, id, &M::GetVskStringSetting);
        // Built with the length so that a NUL inside the stored string does not cut it short.
        return std::wstring(text.CStr(), text.Length());
    }
    case SettingType::DoubleVector:
        return Joined(*Field(model, id, &M::GetDoubleVectorSetting), L" ", FormatDoubleSetting);
    case SettingType::RecordList:
        return Joined(*Field(model, id, &M::GetRecordListSetting), L"; ", RecordText);
    case SettingType::KeySet: return IdsText(*Field(model, id, &M::GetHashSet2Setting));
    case SettingType::WordPair: {
        const WordPair& pair = *Field(model, id, &M::GetWordPairSetting);
        return std::to_wstring(pair.first) + L" " + std::to_wstring(pair.second);
    }
    case SettingType::IdSet: return IdsText(*Field(model, id, &M::GetIdSetSetting));
    case SettingType::DoubleGrid: {
        const DoubleGrid& grid = *Field(model, id, &M::GetRecord20Setting);
        // The size goes first because GridOf needs it to check the count: a 2 by 2 grid reads "2x2
        // 1 2 3 4".
        std::wstring text = std::to_wstring(grid.rows) + L"x" + std::to_wstring(grid.columns);
        for (const double value : grid.values) text += L" " + FormatDoubleSetting(value);
        return text;
    }
    }
    return std::nullopt;
}

SetResult SetSettingFromText(ModelBaseNoTpl& model, std::int32_t id, const std::wstring& text)
{
    if (!HoldsSetting(model, id)) return {SetOutcome::Missing, IdStringPair::Empty()};
    // Taken out before the switch, whose Double case would store empty or unreadable text as a
    // marker.
    if (id == PeakHeightId || id == MinimumPeriodId) return SetRangedNumber(model, id, text);
    using M = ModelBaseNoTpl;
    // Types with a single value use the trimmed text and list types the tokens. Strings and record
    // lists work from the raw text.
    const std::wstring trimmed = Trimmed(text);
    const std::vector<std::wstring> tokens = Tokens(text);
    switch (*SettingTypeOf(id)) {
    case SettingType::Enum: {
        const auto value = NumberOf<std::int32_t>(trimmed);
        return value ? StoredWithin(model, id, *value, &M::SetEnumSetting) : NotAValue();
    }
    case SettingType::Channel: {
        const auto channel = ChannelOf(trimmed);
        return channel ? StoredWithin(model, id, *channel, &M::SetIntSetting) : NotAValue();
    }
    case SettingType::Bool: return StoredIf(BoolOf(trimmed), &M::SetBoolSetting, model, id);
    case SettingType::Double: {
        // As the module's edits take a typed number: empty is blank, anything else that is
        // not a number is marked so.
        const auto value = trimmed.empty() ? NoValueNaN : DoubleOf(trimmed).value_or(InvalidNaN);
        // This case has no NotAValue answer: "abc" arrives as InvalidNaN, and both empty text and
        // "blank" as NoValueNaN.
        return StoredWithin(model, id, value, &M::SetDoubleSetting);
    }
    case SettingType::Unit: return StoredWithin(model, id, UnitOf(trimmed), &M::SetTextSetting);
    // The untrimmed text is passed on, since blanks at either end may be part of a string.
    case SettingType::String: return StoredWithin(model, id, VSK::String(text), &M::SetVskStringSetting);
    case SettingType::DoubleVector:
        return StoredIf(DoublesOf(tokens), &M::SetDoubleVectorSetting, model, id);
    case SettingType::RecordList: {
        const auto records = RecordsOf(text);
        return records ? StoredWithin(model, id, *records, &M::SetRecordListSetting) : NotAValue();
    }
    case SettingType::KeySet: {
        auto ids = IdsOf(tokens);
        // The table's parameters hold 0, the loop's number, typed or not: its record never
        // stores 0 and its load adds it.
        if (ids && id == TableParametersId) ids->insert(0);
        return ids ? StoredWithin(model, id, *ids, &M::SetHashSet2Setting) : NotAValue();
    }
    case SettingType::WordPair: {
        // Exactly two tokens, checked before they are indexed; a third number is refused, not
        // ignored.
        if (tokens.size() != 2) return NotAValue();
        const auto first = NumberOf<std::int32_t>(tokens[0]);
        const auto second = NumberOf<std::int32_t>(tokens[1]);
        if (!first || !second) return NotAValue();
        return StoredWithin(model, id, WordPair{*first, *second}, &M::SetWordPairSetting);
    }
    case SettingType::IdSet: {
        const auto ids = IdsOf(tokens);
        return ids ? StoredWithin(model, id, *ids, &M::SetIdSetSetting) : NotAValue();
    }
    case SettingType::DoubleGrid:
        return StoredIf(GridOf(tokens), &M::SetRecord20Setting, model, id);
    }
    return NotAValue();
}

}  // namespace Tavrin
