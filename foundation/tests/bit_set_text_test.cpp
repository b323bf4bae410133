/*
 * Checks how a text such as 1,3-5 becomes a bit set, by parsing it and comparing the resulting
 * words with an expected set of bit numbers. Positions in the text count from one and bits from
 * zero, so the tables pair position 7 with bit 6. Helpers read the representation directly: one
 * lists the set bits, another recognises a set that holds every position. A size of 0 lets the
 * result grow up to 65536 bits, while the other sizes used here give it a fixed end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <string>

#include "foundation/bit_set_text.h"

using VSK::Bitset;
using VSK::BitsetRep;
using VSK::BitsetTextParser;
using VSK::String;

namespace {

constexpr ULONG AllBits = 0xFFFFFFFF;

// The set bits of a set without fill.
std::set<ULONG> Bits(const Bitset& set)
{
    // Bits past the stored words take their value from fill, and the loop below cannot list those,
    // so a non-zero fill must fail here.
    EXPECT_EQ(set.Rep()->fill, 0u);
    std::set<ULONG> bits;
    // Clearing the lowest set bit on each pass visits just the set bits: 0x100 in word 1 gives 1 ×
    // 32 + 8 = 40.
    for (ULONG k = 0; k < set.Rep()->count; ++k)
        for (ULONG word = set.Rep()->Words()[k]; word != 0; word &= word - 1)
            bits.insert(k * 32 + static_cast<ULONG>(std::countr_zero(word)));
    return bits;
}

std::set<ULONG> BitRange(ULONG first, ULONG last)
{
    std::set<ULONG> bits;
    // Both ends are included, so last must stay below 0xFFFFFFFF or the counter wraps round and
    // the loop does not end.
    for (ULONG bit = first; bit <= last; ++bit)
        bits.insert(bit);
    return bits;
}

bool HasEveryBit(const Bitset& set)
{
    const BitsetRep& rep = *set.Rep();
    return rep.fill == AllBits && std::all_of(rep.Words(), rep.Words() + rep.count,
                                           [](ULONG word) { return word == AllBits; });
}

Bitset ParseGrowable(const wchar_t* text)
{
    return BitsetTextParser::Parse(String(text), Bitset(), String(), 0);
}

TEST(BitsetTextParser, PositionsAndRangesCountFromOne)
{
    struct Case {
        const wchar_t* text;
        std::set<ULONG> bits;
    };
    // A reversed range is swapped, and position 0 adds nothing but does not stop the parse. A
    // misfit character does stop it and keeps what came before: 1, 3 ends at the blank with bit 0.
    const Case cases[] = {
        {L"1,3-5", {0, 2, 3, 4}},
        {L"", {}},
        {L"7", {6}},
        {L"32,33,64-66", {31, 32, 63, 64, 65}},
        {L"3,3,2-3", {1, 2}},
        {L"5-3", {2, 3, 4}},
        {L"1, 3", {0}},
        {L" 1", {}},
        {L"2,x,4", {1}},
        {L"2,,4", {1}},
        {L"2;4", {1}},
        {L"1-", {0}},
        {L"4-x", {3}},
        {L"+3", {}},
        {L"-3", {}},
        {L"0", {}},
        {L"0,2", {1}},
        {L"0-3", {0, 1, 2}},
        {L"3-0", {0, 1, 2}},
        {L"0-0", {}},
        {L"\x0661", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bits(ParseGrowable(c.text)), c.bits) << std::wstring(c.text).c_str();
}

// A number that does not fit 32 bits is a misfit like any other character.
TEST(BitsetTextParser, NumbersBeyondThirtyTwoBitsEndTheParse)
{
    EXPECT_EQ(Bits(ParseGrowable(L"7,4294967296,8")), (std::set<ULONG>{6}));
    EXPECT_EQ(Bits(ParseGrowable(L"7,99999999999999999999,8")), (std::set<ULONG>{6}));
    // The start of the range is already accepted when its end proves too large, so position 2
    // stays as bit 1.
    EXPECT_EQ(Bits(ParseGrowable(L"2-4294967296,8")), (std::set<ULONG>{1}));
    // This number still fits 32 bits, so it is read, but its position lies past the end of a
    // growable set.
    EXPECT_EQ(Bits(ParseGrowable(L"4294967295")), (std::set<ULONG>{}));
}

TEST(BitsetTextParser, GrowableSetStopsAt65536Bits)
{
    EXPECT_EQ(Bits(ParseGrowable(L"65536")), (std::set<ULONG>{65535}));
    EXPECT_EQ(Bits(ParseGrowable(L"65537")), (std::set<ULONG>{}));
    // A position past the limit is skipped and the parse goes on, unlike a number beyond 32 bits.
    EXPECT_EQ(Bits(ParseGrowable(L"65537,2")), (std::set<ULONG>{1}));
    EXPECT_EQ(Bits(ParseGrowable(L"65530-70000")), BitRange(65529, 65535));
    EXPECT_EQ(Bits(ParseGrowable(L"70000-65536")), (std::set<ULONG>{65535}));

    const Bitset huge = ParseGrowable(L"1-4000000000");
    // 65536 bits / 32 bits a word = 2048 words.
    EXPECT_EQ(huge.Rep()->count, 2048u);
    EXPECT_EQ(huge.BitLength(), 65536);
    EXPECT_EQ(Bits(huge).size(), 65536u);
}

TEST(BitsetTextParser, FixedSizeIgnoresPositionsBeyondItsEnd)
{
    struct Case {
        const wchar_t* text;
        ULONG size;
        std::set<ULONG> bits;
    };
    // The last row shows that a fixed size may go beyond the 65536 bits of a growable set.
    const Case cases[] = {
        {L"1-20", 10, BitRange(0, 9)},
        {L"10", 10, {9}},
        {L"11,3", 10, {2}},
        {L"1-4000000000", 40, BitRange(0, 39)},
        {L"100", 100, {99}},
        {L"70000", 100000, {69999}},
    };
    for (const Case& c : cases) {
        const Bitset result = BitsetTextParser::Parse(String(c.text), Bitset(), String(), c.size);
        EXPECT_EQ(Bits(result), c.bits) << std::wstring(c.text).c_str();
    }
}

TEST(BitsetTextParser, AddsToTheGivenSetAndLeavesItAsItWas)
{
    Bitset given;
    *given.MutableWord(1) = 0x100;
    const Bitset result = BitsetTextParser::Parse(String(L"1,3"), given, String(), 0);
    EXPECT_EQ(Bits(result), (std::set<ULONG>{0, 2, 40}));
    EXPECT_EQ(Bits(given), (std::set<ULONG>{40}));

    const Bitset unchanged = BitsetTextParser::Parse(String(L"x"), given, String(), 0);
    EXPECT_EQ(Bits(unchanged), (std::set<ULONG>{40}));
}

TEST(BitsetTextParser, DefaultKeywordIsTheModulesAll)
{
    EXPECT_EQ(std::wstring(BitsetTextParser::AllKeyword().CStr()), L"All");
    // This compares the pointers, not the characters: both calls must give the same buffer.
    EXPECT_EQ(BitsetTextParser::AllKeyword().CStr(), BitsetTextParser::AllKeyword().CStr());
}

TEST(BitsetTextParser, KeywordAnywhereInAnyCaseSetsEveryPosition)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* keyword;
        ULONG size;
    };
    const Case cases[] = {
        {L"All", L"", 0},
        {L"aLL", L"", 0},
        {L"ALL channels", L"", 0},
        {L"3,all", L"", 0},
        {L"overall", L"", 0},
        {L"all", L"", 10},
        {L"Every one", L"EVERY", 0},
    };
    for (const Case& c : cases) {
        // Setting bit 96 (3 × 32) makes the given set four words long. The result keeps those four
        // words, and its fill covers the rest, even when the size is 10.
        Bitset given;
        *given.MutableWord(3) = 1;
        const Bitset result =
            BitsetTextParser::Parse(String(c.text), given, String(c.keyword), c.size);
        EXPECT_TRUE(HasEveryBit(result)) << std::wstring(c.text).c_str();
        EXPECT_EQ(result.Rep()->count, 4u);
        EXPECT_EQ(result.BitLength(), -1);
        EXPECT_EQ(Bits(given), (std::set<ULONG>{96}));
    }
    // Without a keyword match the text is parsed as positions, and its first letter ends the parse
    // before 2 is reached.
    EXPECT_EQ(Bits(BitsetTextParser::Parse(String(L"al,2"), Bitset(), String(), 0)),
              (std::set<ULONG>{}));
    // A given keyword replaces the default one, so All is a misfit here and just position 2
    // remains.
    EXPECT_EQ(Bits(BitsetTextParser::Parse(String(L"2,All"), Bitset(), String(L"every"), 0)),
              (std::set<ULONG>{1}));
}

} // namespace
