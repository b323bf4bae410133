/*
 * Pins the stored form of a string and how its reader handles damaged records. A current record is
 * a kind, a length n, the check -n and the text; an old one, chosen when the header check finds no
 * header, is n and narrow bytes. Most tests build a record by hand, pass it to one helper that
 * reads it, and compare the text, the result and the stream's error state. Two kinds of failure
 * are kept apart: a length that contradicts its check or passes the old limit throws, while data
 * that ends early gives E_FAIL and the empty text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "allocation_watch.h"
#include "foundation/bin_stream.h"
#include "foundation/xvsk.h"
#include "quiet_boot_log.h"
#include "stream_test_support.h"
#include "string_test_support.h"

using VSK::BinIStream;
using VSK::BinOStream;
using VSK::BinStream;
using VSK::String;

namespace {

constexpr ULONG WideKind = 0x80000001;


// GetInterface hands out a reference that belongs to this function, so it is released once the
// write is done.
Bytes Record(const String& text)
{
    std::stringbuf buffer;
    BinOStream out(&buffer);
    IVSKString* value = text.GetInterface();
    EXPECT_EQ(out.WriteString(value), S_OK);
    value->Release();
    return BytesOf(buffer.str());
}

// What one read left behind. A read that throws yields no result at all, so the tests of length
// errors catch the exception instead.
struct ReadResult {
    String text;
    HRESULT hr;
    int error;
};

// Reads one string record in the current format, or, for an old stream, after the header
// check (no header there: version 1).
ReadResult ReadRecord(const Bytes& bytes, bool oldStream = false)
{
    std::stringbuf buffer(TextOf(bytes));
    BinIStream in(&buffer);
    // Test data without a header makes this set version 1 and put the first word back, and that
    // word then serves as n. Without the call the stream reads the current format.
    if (oldStream) in.ReadHeader();
    ReadResult result;
    result.hr = in.ReadString(VSK::StringOutParam(result.text));
    result.error = in.ErrorState();
    return result;
}

// The fields before the text: kind, n and the check -n.
Bytes Head(ULONG kind, ULONG count) { return Words({kind, count, 0u - count}); }

// Stores each unit low byte first: 0x20AC becomes AC 20.
Bytes Units(std::initializer_list<USHORT> units)
{
    Bytes bytes;
    for (USHORT unit : units) {
        bytes.push_back(static_cast<BYTE>(unit));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
    return bytes;
}

using StringRecord = QuietBootLog;

} // namespace

TEST(StringRecordWrite, ExactBytes)
{
    struct Case {
        const wchar_t* text;
        Bytes bytes;
    };
    // n counts stored units, terminator included: the empty text has n = 1, \"Ab\" has 3, and the
    // single character U+1F600 also has 3, as a surrogate pair and the zero.
    const Case cases[] = {
        {L"", Head(WideKind, 1) + Units({0})},
        {L"Ab", Head(WideKind, 3) + Units({'A', 'b', 0})},
        // A character above U+FFFF takes two units.
        {L"\U0001F600", Head(WideKind, 3) + Units({0xD83D, 0xDE00, 0})},
        {L"\u00E9\u20AC", Head(WideKind, 3) + Units({0xE9, 0x20AC, 0})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Record(String(c.text)), c.bytes) << String(c.text).NarrowCopy();
}

// A null pointer must give the same bytes as the empty string, since the reader has no separate
// form for it.
TEST(StringRecordWrite, NullIsTheEmptyText)
{
    std::stringbuf buffer;
    BinOStream out(&buffer);
    EXPECT_EQ(out.WriteString(nullptr), S_OK);
    EXPECT_EQ(BytesOf(buffer.str()), Head(WideKind, 1) + Units({0}));
}

TEST(StringRecordWrite, ACharacterUTF16CannotHoldIsWrittenAsReplacement)
{
    // One past U+10FFFF, the last code point UTF-16 can express. It is replaced by the single unit
    // U+FFFD, hence n = 2 with the terminator.
    const std::wstring beyond(1, static_cast<wchar_t>(0x110000));
    EXPECT_EQ(Record(String(beyond)), Head(WideKind, 2) + Units({0xFFFD, 0}));
}

TEST_F(StringRecord, RoundTripsTexts)
{
    // The 70000 characters pass the 64000 limit, which holds for old records alone. The last text
    // contains a zero and needs its explicit length; reading it back whole shows that n and not
    // the first zero ends the text.
    const std::wstring texts[] = {L"", L"a", L"Pes [mmHg]", L"\u00B5l \u2264 5",
                                  L"\U0001F600 and \U00010000", std::wstring(70000, L'x'),
                                  std::wstring(L"a\0b", 3)};
    for (const std::wstring& text : texts) {
        const ReadResult result = ReadRecord(Record(String(text)));
        EXPECT_EQ(result.hr, S_OK);
        EXPECT_EQ(Text(result.text), text);
    }
}

TEST_F(StringRecord, UnpairedSurrogatesStayUnitsBothWays)
{
    // Lone halves, and a pair in the wrong order, which must not be joined into one character or
    // replaced. Writing the text back has to give the same bytes.
    const Bytes stored[] = {
        Head(WideKind, 2) + Units({0xD800, 0}),
        Head(WideKind, 3) + Units({0xDC00, 0xD800, 0}),
        Head(WideKind, 4) + Units({'x', 0xDBFF, 'y', 0}),
        Head(WideKind, 2) + Units({0xDFFF, 0}),
    };
    for (const Bytes& bytes : stored) {
        const ReadResult result = ReadRecord(bytes);
        ASSERT_EQ(result.hr, S_OK);
        EXPECT_EQ(Record(result.text), bytes);
    }
    // In memory too each unpaired unit stays a character of its own.
    EXPECT_EQ(Text(ReadRecord(stored[1]).text), (std::wstring{wchar_t(0xDC00), wchar_t(0xD800)}));
}

TEST_F(StringRecord, ReadsWithAndWithoutTerminator)
{
    // The terminator is optional: n = 2 covers just the two letters, and no character is cut off
    // when the last unit is not zero.
    EXPECT_EQ(Text(ReadRecord(Head(WideKind, 2) + Units({'o', 'k'})).text),
              L"ok");
    EXPECT_EQ(Text(ReadRecord(Words({WideKind, 0, 0})).text), L"");
    // Narrow text in the ANSI code page, from a stream of version 10 on (kind 0 or more).
    EXPECT_EQ(Text(ReadRecord(Head(0, 4) + Bytes{'a', 0x80, 'c', 0}).text),
              L"a\u20ACc");
    EXPECT_EQ(Text(ReadRecord(Head(5, 2) + Bytes{'h', 'i'}).text), L"hi");
}

TEST_F(StringRecord, InconsistentLengthThrows)
{
    try {
        // 5 and -4 add up to 1, not 0. All five units are present, so the exception comes from the
        // check and not from missing data.
        ReadRecord(Words({WideKind, 5, static_cast<ULONG>(-4)}) + Units({'a', 'b', 'c', 'd', 0}));
        FAIL() << "no exception";
    } catch (const XVSK& e) {
        EXPECT_EQ(e.Code(), VSK::BinStringLengthError);
    }
}

TEST_F(StringRecord, OldRecordsAreNarrowAndAtMost64000Long)
{
    // No header: version 1, the record is n and n narrow bytes.
    const ReadResult small = ReadRecord(Words({3}) + Bytes{'o', 'l', 'd'}, true);
    EXPECT_EQ(small.hr, S_OK);
    EXPECT_EQ(Text(small.text), L"old");

    // An old record has no check field, so the limit is what bounds n. 64000 still passes; 64001
    // throws even though all its bytes are there.
    const ReadResult longest = ReadRecord(Words({64000}) + Bytes(64000, 'z'), true);
    EXPECT_EQ(longest.hr, S_OK);
    EXPECT_EQ(longest.text.Length(), 64000u);

    EXPECT_THROW(ReadRecord(Words({64001}) + Bytes(64001, 'z'), true), XVSK);
}

TEST_F(StringRecord, HugeConsistentLengthEndsInAShortReadWithoutAllocatingForIt)
{
    struct Case {
        const char* name;
        ULONG kind;
        ULONG count;
        ULONG check;
    };
    // Each count and check add up to 2^32, which is 0 in 32 bits, so the consistency test lets
    // them through. For wide text 0x80000000 units are 2^32 bytes, a size that would also wrap to
    // 0 if computed in 32 bits.
    const Case cases[] = {
        {"wide 0xFFFFFFFF/1", WideKind, 0xFFFFFFFF, 1},
        {"wide 0x80000000/0x80000000", WideKind, 0x80000000, 0x80000000},
        {"narrow 0xFFFFFFFF/1", 0, 0xFFFFFFFF, 1},
        {"narrow 0x80000000/0x80000000", 0, 0x80000000, 0x80000000},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the largest allocation belongs to this read. With 100 bytes
        // of data it must stay within 256 KiB, whatever n claims.
        AllocationWatch watch;
        const ReadResult result = ReadRecord(Words({c.kind, c.count, c.check}) + Bytes(100, 'q'));
        EXPECT_EQ(result.hr, E_FAIL) << c.name;
        EXPECT_EQ(result.error, BinStream::TransferError) << c.name;
        EXPECT_TRUE(result.text.IsEmpty()) << c.name;
        EXPECT_LE(watch.Largest(), 256u * 1024) << c.name;
    }
}

TEST_F(StringRecord, FieldsCutShortGiveTheEmptyTextWithoutTheCheck)
{
    // Kind and n present, the check missing: the check would compare against garbage.
    const ReadResult cut = ReadRecord(Words({WideKind, 5}) + Bytes{0xFF});
    EXPECT_EQ(cut.hr, E_FAIL);
    EXPECT_EQ(cut.error, BinStream::TransferError);
    EXPECT_TRUE(cut.text.IsEmpty());

    // A stream already in error reads nothing and gives the empty text.
    std::stringbuf buffer(TextOf(Bytes{1, 2}));
    BinIStream in(&buffer);
    ULONG word = 0;
    in.ReadULong(&word);
    // Filled beforehand to show that a failed read clears the caller's old text.
    String text(L"previous");
    EXPECT_EQ(in.ReadString(VSK::StringOutParam(text)), E_FAIL);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(StringRecord, TextCutShortIsAShortRead)
{
    // n promises four units and two follow. The part that was read is dropped rather than returned
    // as \"ab\".
    const ReadResult result = ReadRecord(Head(WideKind, 4) + Units({'a', 'b'}));
    EXPECT_EQ(result.hr, E_FAIL);
    EXPECT_EQ(result.error, BinStream::TransferError);
    EXPECT_TRUE(result.text.IsEmpty());
}
