/*
 * Checks a stream that takes a format with numbered placeholders and fills them with the arguments
 * inserted into it, one after another. Helpers build the format and the argument list, and the
 * finished text is compared as a whole. The result is empty while a numbered argument is still
 * missing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/format_stream.h"

using VSK::OFormatStringStream;

namespace {

std::wstring Format(const wchar_t* format, const std::vector<std::wstring>& arguments)
{
    OFormatStringStream out(format);
    for (const std::wstring& argument : arguments)
        out << argument;
    // The text is copied into the returned string before the stream and its buffer go.
    return out.CStr();
}

std::wstring Twenty(const wchar_t* separator)
{
    std::wstring format;
    // Gives %1 to %20, each followed by the separator.
    for (int i = 1; i <= 20; ++i)
        format += L"%" + std::to_wstring(i) + separator;
    return format;
}

std::vector<std::wstring> Letters(int count)
{
    std::vector<std::wstring> letters;
    for (int i = 0; i < count; ++i)
        letters.push_back(std::wstring(1, static_cast<wchar_t>(L'a' + i)));
    return letters;
}

TEST(FormatStream, PlaceholdersTakeArgumentsByNumber)
{
    struct Case {
        const wchar_t* format;
        std::vector<std::wstring> arguments;
        std::wstring expected;
    };
    // When a number occurs twice, the last place takes the argument and the earlier one stays
    // blank: %1-%1 gives -x. A backslash ends the number and is dropped, so %1\2 gives x2. A
    // format without placeholders is kept untouched, with its %% not reduced.
    const Case cases[] = {
        {L"%2 before %1", {L"a", L"b"}, L"b before a"},
        {L"%1", {L"x", L"y"}, L"x"},
        {L"%1 and %2", {L"x"}, L""},
        {L"%1 %3", {L"a", L"b", L"c"}, L"a c"},
        {L"%1-%1", {L"x"}, L"-x"},
        {L"%1\\2", {L"x"}, L"x2"},
        {L"100%% of %1", {L"x"}, L"100% of x"},
        {L"%1 is 100%%", {L"x"}, L"x is 100%"},
        {L"50%% %x %1", {L"a"}, L"50% x a"},
        {L"a%0b %1", {L"x"}, L"a%0b x"},
        {L"%-1 %1", {L"x"}, L"%-1 x"},
        {L"% 2 %1", {L"a", L"b"}, L"b a"},
        {L"100%% done", {L"x"}, L"100%% done"},
        {L"plain text", {}, L"plain text"},
        {L"plain text", {L"x", L"y"}, L"plain text"},
        {L"", {L"x"}, L""},
        // The number is read as 32 bits, saturated: it does not wrap round to 1.
        {L"%1 %4294967297", {L"x", L"y"}, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, c.arguments), c.expected) << c.format;
}

TEST(FormatStream, PlaceholdersAboveTwentyStayLiteral)
{
    // Although %21 stays literal, its number still counts towards the arguments needed: with 21
    // the text appears, with 20 it is empty.
    std::vector<std::wstring> arguments = Letters(21);
    EXPECT_EQ(Format(L"%1 %21", arguments), L"a %21");
    arguments.pop_back();
    EXPECT_EQ(Format(L"%1 %21", arguments), L"");
}

TEST(FormatStream, PlaceholdersPastTheTwentiethRecordStayLiteral)
{
    const std::vector<std::wstring> arguments = Letters(20);
    std::wstring expected;
    for (const std::wstring& letter : arguments)
        expected += letter + L".";
    // The first twenty placeholders use up the records, so the %1%2 after them is plain text even
    // though both numbers have arguments.
    EXPECT_EQ(Format((Twenty(L".") + L"%1%2").c_str(), arguments), expected + L"%1%2");
}

TEST(FormatStream, ArgumentsUseTheStandardInserters)
{
    OFormatStringStream out(L"%2 = %1 %3 (%4)");
    // Arguments are numbered in the order they are inserted: 3.5 is %1 although it comes second in
    // the text.
    out << 3.5 << VSK::String(L"pi") << std::wstring(L"mmHg") << 7;
    EXPECT_STREQ(out.CStr(), L"pi = 3.5 mmHg (7)");

    OFormatStringStream parts(L"[%1] [%2]");
    // AppendArgument adds to the current argument until EndArgument closes it, so three calls make
    // the single argument 1+1.
    parts.AppendArgument(1);
    parts.AppendArgument(L'+');
    parts.AppendArgument(1);
    parts.EndArgument();
    // The count limits the text to its first three characters, which drops the exclamation mark.
    parts.WriteStringArgument(L"two!", 3);
    parts.EndArgument();
    EXPECT_EQ(parts.Str(), VSK::String(L"[1+1] [two]"));
}

TEST(FormatStream, FormatFromTheStringTableIsBranded)
{
    // An unsigned number in place of the text picks the format from the string table.
    OFormatStringStream out(64107u);
    out << L"one" << L"two";
    EXPECT_STREQ(out.CStr(), L"two of one on Kymora");
}

} // namespace
