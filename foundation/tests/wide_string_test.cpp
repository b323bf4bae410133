/*
 * Pins down a reference-counted wide string whose copies share one representation until one of
 * them is changed. The tests look at it from several sides: Text() gives the characters, equal
 * CStr() pointers show that two strings share storage, and RefCount() and Capacity() give the
 * numbers behind that. Capacity includes the terminator, so 8 leaves room for 7 units. Many tests
 * change one copy and then check that the other kept its text, and tables of cases cover positions
 * and counts at and beyond the end.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/tests/string_test_support.h"
#include "foundation/wide_string.h"
#include "foundation/xmsg.h"

using VSK::String;

namespace {


TEST(WideString, EmptyStringsShareOneRepresentation)
{
    const String plain;
    const String fromWide(L"");
    const String fromNull(static_cast<const wchar_t*>(nullptr));
    const String fromNarrow("");
    const String fromStd(std::wstring{});
    const String counted(L"abc", 0);
    for (const String* s : {&fromWide, &fromNull, &fromNarrow, &fromStd, &counted}) {
        EXPECT_EQ(s->CStr(), plain.CStr());
        EXPECT_EQ(*s, plain);
    }
    EXPECT_EQ(plain.Length(), 0u);
    EXPECT_EQ(plain.Capacity(), 9u);
    EXPECT_TRUE(plain.IsShared());
}

TEST(WideString, ConstructorsSizeCapacityToAtLeastEight)
{
    struct Case {
        String text;
        std::wstring expected;
        unsigned capacity;
    };
    // Capacity is the length plus one, but at least 8: ten units give 11, eight give 9, three give
    // 8. A zero inside the counted text ends it, so five units of "ab\0cd" leave a length of 2.
    // Three zero units leave an empty text that still has a capacity of 8, not the 9 of the shared
    // empty string.
    const Case cases[] = {
        {String(L"abc"), L"abc", 8},
        {String(L"abcdefg"), L"abcdefg", 8},
        {String(L"abcdefghij"), L"abcdefghij", 11},
        {String(std::wstring(L"abcdefgh")), L"abcdefgh", 9},
        {String(L"abcdef", 3), L"abc", 8},
        {String(L"ab\0cd", 5), L"ab", 8},
        {String(5u, L'x'), L"xxxxx", 8},
        {String(10u, L'y'), L"yyyyyyyyyy", 11},
        {String(3u, L'\0'), L"", 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.text), c.expected);
        EXPECT_EQ(c.text.Capacity(), c.capacity) << Text(c.text);
        EXPECT_EQ(c.text.CStr()[c.text.Length()], L'\0');
    }
}

TEST(WideString, NegativeCountThrowsXmsg)
{
    // Only xmsg is caught, so another exception type would escape and fail the test as well.
    try {
        String s(L"abc", -1);
        FAIL() << "no exception";
    } catch (const xmsg& e) {
        EXPECT_STREQ(e.what(), "VSK::String size too big");
    }
}

TEST(WideString, NarrowTextIsReadInTheAnsiCodePage)
{
    // In code page 1252 the byte 80 is the euro sign, U+20AC. Merely widening the byte would give
    // U+0080, so this character proves a real conversion.
    const String s("caf\xE9 \x80");
    EXPECT_EQ(Text(s), L"caf\u00E9 \u20AC");
}

TEST(WideString, NarrowCopyFollowsChanges)
{
    String s(L"caf\u00E9");
    EXPECT_STREQ(s.NarrowCopy(), "caf\xE9");
    // The next call must convert afresh; a narrow text kept from the first one would lack the euro
    // sign.
    s.AppendChars(L" \u20AC");
    EXPECT_STREQ(s.NarrowCopy(), "caf\xE9 \x80");
}

TEST(WideString, CopiesShareUntilChanged)
{
    String a(L"abc");
    String b = a;
    EXPECT_EQ(a.CStr(), b.CStr());
    EXPECT_EQ(RefCount(a), 2u);
    b.AppendChar(L'd');
    EXPECT_EQ(Text(a), L"abc");
    EXPECT_EQ(Text(b), L"abcd");
    EXPECT_EQ(RefCount(a), 1u);
    const String& same = a;
    // Self-assignment must not let go of the only reference before taking it again, and the count
    // must stay 1.
    a = same;
    EXPECT_EQ(Text(a), L"abc");
    EXPECT_EQ(RefCount(a), 1u);
}

TEST(WideString, AppendGrowsToOneAndAHalfTimesTheNeed)
{
    String s(L"abcdefg");
    ASSERT_EQ(s.Capacity(), 8u);
    // Eight units and the terminator need 9, and one and a half times 9 in whole numbers is 13.
    s.AppendChar(L'h');
    EXPECT_EQ(s.Capacity(), 13u);
    EXPECT_EQ(Text(s), L"abcdefgh");

    String copy = s;
    // Appending nothing still gives the copy a representation of its own, with equal text.
    copy.Append(String());
    EXPECT_NE(copy.CStr(), s.CStr());
    EXPECT_EQ(copy, s);
}

TEST(WideString, AppendOfItselfDoublesTheText)
{
    String s(L"abcdef");
    // The text is both source and target. Twelve units do not fit the capacity of 8, so the old
    // units must stay readable until they have been copied into the new storage.
    s.Append(s);
    EXPECT_EQ(Text(s), L"abcdefabcdef");
    String t(L"xy");
    String u = t;
    t.Append(u);
    EXPECT_EQ(Text(t), L"xyxy");
    EXPECT_EQ(Text(u), L"xy");
}

TEST(WideString, ReplaceAndErase)
{
    struct Case {
        const wchar_t* text;
        unsigned pos;
        unsigned count;
        const wchar_t* with;
        const wchar_t* expected;
    };
    // A count that reaches past the end is cut to what is there: from 5, a count of 100 replaces
    // just " world". The last count is the largest unsigned value, so adding the position would
    // wrap round to 1; it must still erase up to the end and leave "he".
    const Case cases[] = {
        {L"hello world", 6, 5, L"there", L"hello there"},
        {L"hello world", 0, 0, L"X", L"Xhello world"},
        {L"hello world", 5, 100, L"!", L"hello!"},
        {L"hello", 5, 2, L"!", L"hello!"},
        // Past the end appends instead of writing outside the text.
        {L"hello", 9, 2, L"!", L"hello!"},
        {L"hello", 1, 3, L"", L"ho"},
        {L"hello", 2, static_cast<unsigned>(-1), L"", L"he"},
    };
    for (const Case& c : cases) {
        String s(c.text);
        s.Replace(c.pos, c.count, String(c.with));
        EXPECT_EQ(Text(s), c.expected) << c.text << " at " << c.pos;
    }
    String grown(L"abcdefg");
    grown.Replace(1, 0, String(L"XY"));
    EXPECT_EQ(Text(grown), L"aXYbcdefg");
    // Nine units and the terminator make exactly 10; unlike appending, replacing adds no reserve.
    EXPECT_EQ(grown.Capacity(), 10u);

    String self(L"abc");
    // The "b" gives way to the whole old text, giving "a", "abc" and "c", so the source must be
    // read as it was before the change.
    self.Replace(1, 1, self);
    EXPECT_EQ(Text(self), L"aabcc");
}

TEST(WideString, EraseRangeStaysInsideTheText)
{
    struct Case {
        unsigned first;
        unsigned last;
        const wchar_t* expected;
    };
    // The range includes first and excludes last, so 1 to 2 removes only the "b". A last beyond
    // the end is cut to it, and a reversed range or a first at or past the end removes nothing.
    const Case cases[] = {
        {1, 2, L"acd"}, {0, 4, L""}, {1, 100, L"a"}, {2, 1, L"abcd"},
        {4, 9, L"abcd"}, {10, 20, L"abcd"},
    };
    for (const Case& c : cases) {
        String s(L"abcd");
        // This copy shares the storage, so erasing in place would show up in it.
        const String before = s;
        s.EraseRange(c.first, c.last);
        EXPECT_EQ(Text(s), c.expected) << c.first << ".." << c.last;
        EXPECT_EQ(s.CStr()[s.Length()], L'\0');
        EXPECT_EQ(Text(before), L"abcd");
    }
}

TEST(WideString, MidClipsToTheEnd)
{
    const String s(L"hello");
    EXPECT_EQ(Text(s.Mid(1, 3)), L"ell");
    EXPECT_EQ(Text(s.Mid(3, 100)), L"lo");
    EXPECT_EQ(s.Mid(5, 1).CStr(), String().CStr());
    EXPECT_EQ(s.Mid(9, 1).CStr(), String().CStr());
}

TEST(WideString, FindLastOfSearchesFromTheLastUnit)
{
    // The second argument is the number of units in the set, and a set of none matches nothing.
    // Results are positions from the front: the semicolons stand at 1 and 5, the comma at 3.
    const String s(L"a;b,c;d");
    EXPECT_EQ(s.FindLastOf(L";", 1), 5);
    EXPECT_EQ(s.FindLastOf(L",;", 2), 5);
    EXPECT_EQ(s.FindLastOf(L",", 1), 3);
    EXPECT_EQ(s.FindLastOf(L"a", 1), 0);
    EXPECT_EQ(s.FindLastOf(L"x", 1), -1);
    EXPECT_EQ(s.FindLastOf(L";", 0), -1);
    EXPECT_EQ(String().FindLastOf(L";", 1), -1);
}

TEST(WideString, ReplaceCharAndAssignCharUnshare)
{
    String a(L"a;b;c");
    String b = a;
    b.ReplaceChar(L';', L',');
    EXPECT_EQ(Text(a), L"a;b;c");
    EXPECT_EQ(Text(b), L"a,b,c");

    String shared = a;
    shared.AssignChar(L'x');
    EXPECT_EQ(Text(shared), L"x");
    EXPECT_EQ(shared.Capacity(), 8u);
    EXPECT_EQ(Text(a), L"a;b;c");
}

TEST(WideString, EmptyKeepsTheCapacityAndLeavesCopiesAlone)
{
    String a(L"abcdefghijkl");
    String b = a;
    b.Empty();
    EXPECT_EQ(Text(b), L"");
    // Twelve units and the terminator make 13. That size survives for b, which was sharing, and
    // later for a, by then the only holder.
    EXPECT_EQ(b.Capacity(), a.Capacity());
    EXPECT_EQ(Text(a), L"abcdefghijkl");
    a.Empty();
    EXPECT_EQ(a.Length(), 0u);
    EXPECT_EQ(a.Capacity(), 13u);
}

TEST(WideString, BufferReleaseRecomputesTheLength)
{
    String s(L"old text");
    {
        // The length is worked out when the buffer object is destroyed, so the block has to end
        // before the string is read.
        VSK::StringBuffer buffer = s.GetBuffer(5);
        std::wcscpy(buffer.Data(), L"hi");
    }
    EXPECT_EQ(Text(s), L"hi");

    String full;
    {
        VSK::StringBuffer buffer = full.GetBuffer(3);
        // Fills all 8 units and leaves no terminator. The release must give up the last unit for
        // one, which leaves 7.
        std::wmemset(buffer.Data(), L'z', full.Capacity());
    }
    EXPECT_EQ(full.Capacity(), 8u);
    EXPECT_EQ(Text(full), L"zzzzzzz");
}

TEST(WideString, OrdinalComparison)
{
    EXPECT_TRUE(String(L"abc") < String(L"abd"));
    EXPECT_TRUE(String(L"ab") < String(L"abc"));
    EXPECT_FALSE(String(L"abc") < String(L"ab"));
    EXPECT_FALSE(String(L"abc") < String(L"abc"));
    EXPECT_TRUE(String() < String(L"a"));
    // Units compare by value, with no dictionary order: 'Z' is 0x5A and 'a' is 0x61.
    EXPECT_TRUE(String(L"Z") < String(L"a"));
    EXPECT_TRUE(String(L"a") == String(L"a"));
    EXPECT_FALSE(String(L"a") == String(L"ab"));
}

TEST(WideString, RangesCompareElementByElement)
{
    const String a[] = {String(L"x"), String(L"y")};
    const String b[] = {String(L"x"), String(L"y")};
    const String c[] = {String(L"x"), String(L"z")};
    EXPECT_TRUE(VSK::StringRange::Equal({a, a + 2}, {b, b + 2}));
    EXPECT_FALSE(VSK::StringRange::Equal({a, a + 2}, {c, c + 2}));
    // A range that is merely the beginning of the other is not equal to it.
    EXPECT_FALSE(VSK::StringRange::Equal({a, a + 2}, {b, b + 1}));
}

TEST(WideString, DestroyRangeReleasesEveryHandle)
{
    const String kept(L"shared text");
    // Raw bytes have no String destructors of their own, so DestroyRange alone ends the three
    // handles. An ordinary array would release each of them a second time.
    alignas(String) unsigned char storage[3 * sizeof(String)];
    auto* first = reinterpret_cast<String*>(storage);
    for (int i = 0; i < 3; ++i)
        new (first + i) String(kept);
    EXPECT_EQ(RefCount(kept), 4u);
    String::DestroyRange(first, first + 3);
    EXPECT_EQ(RefCount(kept), 1u);
}

TEST(WideString, TokenExtraction)
{
    std::wistringstream in(L"  hello\tworld \u3000wide\u3000token\u00A0x\u0085y  last");
    String token;
    in >> token;
    EXPECT_EQ(Text(token), L"hello");
    in >> token;
    EXPECT_EQ(Text(token), L"world");
    // Only units below 256 are classified; they are white space as the C locale has it.
    in >> token;
    EXPECT_EQ(Text(token), L"\u3000wide\u3000token\u00A0x\u0085y");
    in >> token;
    EXPECT_EQ(Text(token), L"last");
    // The last token ran into the end of the text, which sets eofbit but is a success. The next
    // extraction finds no units, so it fails and leaves the token empty.
    EXPECT_TRUE(in.eof());
    EXPECT_FALSE(in.fail());
    in >> token;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(token.Length(), 0u);
}

TEST(WideString, LongTokensDoubleTheCapacity)
{
    const std::wstring word(20, L'w');
    std::wistringstream in(word + L" next");
    String shared(L"keep me");
    // The token starts out sharing its text, so the extraction must write into storage of its own.
    String token = shared;
    in >> token;
    EXPECT_EQ(Text(token), word);
    // Capacity 8 takes 6 units per round (width - 1), 16 takes 14, 32 the rest.
    EXPECT_EQ(token.Capacity(), 32u);
    EXPECT_EQ(Text(shared), L"keep me");
    in >> token;
    EXPECT_EQ(Text(token), L"next");
}

} // namespace
