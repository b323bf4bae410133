/*
 * Checks a wide output stream that hands out its text as a String sharing the stream's storage.
 * The tests write, take the text with Str() and then go on writing, clearing or seeking, so they
 * see both the stream's new text and whether a String taken earlier kept its own. Equal CStr()
 * pointers show sharing, while Text() compares characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/string_streams.h"
#include "foundation/tests/string_test_support.h"

using VSK::String;

namespace {


TEST(StringStreams, StrFinishesTheTextWithoutCopying)
{
    VSK::OStringStream out;
    EXPECT_EQ(out.Str().CStr(), String().CStr());
    out << L"pressure " << 42 << L' ' << 1.5;
    const String first = out.Str();
    EXPECT_EQ(Text(first), L"pressure 42 1.5");
    const String second = out.Str();
    EXPECT_EQ(first.CStr(), second.CStr());
    EXPECT_STREQ(out.CStr(), L"pressure 42 1.5");
}

TEST(StringStreams, WritingAfterStrContinuesTheTextAndKeepsTheGivenOne)
{
    VSK::OStringStream out;
    out << L"abc";
    const String given = out.Str();
    out << L"def";
    const String more = out.Str();
    EXPECT_EQ(Text(given), L"abc");
    // No terminator is left inside the text.
    EXPECT_EQ(Text(more), L"abcdef");
    EXPECT_EQ(more.Length(), 6u);
    out << L'g';
    EXPECT_STREQ(out.CStr(), L"abcdefg");
    EXPECT_EQ(Text(more), L"abcdef");
}

TEST(StringStreams, LongTextsGrowTheStorage)
{
    VSK::OStringStream out;
    std::wstring expected;
    for (int i = 0; i < 500; ++i) {
        out << i << L',';
        expected += std::to_wstring(i) + L',';
    }
    const String text = out.Str();
    EXPECT_EQ(Text(text), expected);
    // Capacity counts the terminator too, so it must exceed the length by at least one.
    EXPECT_GE(text.Capacity(), text.Length() + 1);
}

TEST(StringStreams, ClearEmptiesInPlace)
{
    VSK::OStringStream out;
    out << L"first text";
    const String given = out.Str();
    out.Buffer().Clear();
    out << L"second";
    EXPECT_STREQ(out.CStr(), L"second");
    EXPECT_EQ(Text(given), L"first text");
}

TEST(StringStreams, PositionsAndSeeks)
{
    VSK::OStringStream out;
    EXPECT_EQ(out.tellp(), 0);
    out << L"hello";
    EXPECT_EQ(out.tellp(), 5);
    // Called for its effect alone: finishing the text must leave the write position at 5.
    out.Str();
    EXPECT_EQ(out.tellp(), 5);
    out.seekp(0);
    out << L'J';
    out.seekp(5);
    EXPECT_STREQ(out.CStr(), L"Jello");
    out.seekp(1000);
    EXPECT_TRUE(out.fail());
}

TEST(StringStreams, ClassicStreamIgnoresTheGlobalLocale)
{
    VSK::Automation::ClassicOStringStream out;
    EXPECT_EQ(out.getloc(), std::locale::classic());
    // Digit grouping or a decimal comma from another locale would change these two numbers.
    out << 1234567 << L' ' << 0.25;
    EXPECT_STREQ(out.CStr(), L"1234567 0.25");
}

} // namespace
