/*
 * Checks the value behaviour of bit sets that store 32-bit words plus a fill word answering for
 * all bits above them. Copies share one representation until a writer needs its own, and a reset
 * set has none at all yet still reads as empty. The tests build sets from exact words and fills,
 * then look both at single bits and at the stored words, since two sets can answer alike with
 * different storage. Or and xor are compared bit by bit with their operands over many pairs of
 * lengths and fills.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "foundation/bit_set.h"

using VSK::Bitset;
using VSK::BitsetRep;

namespace {

constexpr ULONG Ones = 0xFFFFFFFF;

// A set holding exactly these stored words and fill.
Bitset MakeSet(const std::vector<ULONG>& words, ULONG fill)
{
    // Asking for the last word makes the set grow to the wanted length. The list must not be
    // empty: the index would wrap to 0xFFFFFFFF, which MutableWord refuses with an exception.
    Bitset set;
    *set.MutableWord(static_cast<ULONG>(words.size()) - 1) = 0;
    // Writing through Rep skips the separation from other holders, which is allowed here because
    // the new set is the sole one.
    std::copy(words.begin(), words.end(), set.Rep()->Words());
    set.Rep()->fill = fill;
    return set;
}

// Needs a representation, so it can't be used on a set after Reset.
std::vector<ULONG> Words(const Bitset& set)
{
    return {set.Rep()->Words(), set.Rep()->Words() + set.Rep()->count};
}

LONG RefCount(const Bitset& set) { return set.Rep()->refCount; }

TEST(Bitset, NewSetHasTwoZeroWordsAndAnswersTheFillAboveThem)
{
    const Bitset set;
    EXPECT_EQ(Words(set), (std::vector<ULONG>{0, 0}));
    EXPECT_EQ(set.Rep()->fill, 0u);
    EXPECT_EQ(RefCount(set), 1);
    EXPECT_FALSE(set.Test(1000));
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.BitLength(), 0);
    EXPECT_EQ(set.LowestSetBit(), -1);
    // Bit 1000 lies in word 31, far above the two stored ones, so the fill answers.
    EXPECT_TRUE(MakeSet({0, 0}, Ones).Test(1000));
}

TEST(Bitset, SetLowBitsFillsWholeWordsBelowThePartialOne)
{
    struct Case {
        ULONG count;
        std::vector<ULONG> words;
    };
    // 100 is 3 * 32 + 4: three full words and 0xF in the fourth. Multiples of 32 leave no partial
    // word, so 64 must not add a third one.
    const Case cases[] = {
        {0, {0, 0}},
        {1, {1, 0}},
        {31, {0x7FFFFFFF, 0}},
        {32, {Ones, 0}},
        {33, {Ones, 1}},
        {64, {Ones, Ones}},
        {65, {Ones, Ones, 1}},
        {100, {Ones, Ones, Ones, 0xF}},
    };
    for (const Case& c : cases) {
        Bitset set;
        set.SetLowBits(c.count);
        EXPECT_EQ(Words(set), c.words) << c.count;
        EXPECT_EQ(set.BitLength(), c.count) << c.count;
    }
    // Bits already set are kept: 33 adds bit 0 of the second word to its top bit, giving
    // 0x80000001.
    Bitset high = MakeSet({0, 0x80000000}, 0);
    high.SetLowBits(33);
    EXPECT_EQ(Words(high), (std::vector<ULONG>{Ones, 0x80000001}));
}

TEST(Bitset, BitLengthAndLowestSetBit)
{
    struct Case {
        Bitset set;
        std::int64_t length;
        std::int64_t lowest;
    };
    // The length is the highest set bit plus one: bit 8 of word 1 is bit 40, so 41. A full fill
    // has no highest bit and gives -1. The lowest bit may then lie in the fill, at the first place
    // past the stored words: 64 for two words, 96 for three.
    const Case cases[] = {
        {MakeSet({0, 0}, 0), 0, -1},
        {MakeSet({0, 1u << 8}, 0), 41, 40},
        {MakeSet({0x80000000, 0, 0}, 0), 32, 31},
        {MakeSet({0, 0}, Ones), -1, 64},
        {MakeSet({0, 0, 0}, Ones), -1, 96},
        {MakeSet({0, 8}, Ones), -1, 35},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set.BitLength(), c.length);
        EXPECT_EQ(c.set.LowestSetBit(), c.lowest);
        EXPECT_EQ(c.set.IsEmpty(), c.length == 0);
    }
}

TEST(Bitset, MutableWordGrowsWithTheFill)
{
    // Growing from two words to five gives words 2 and 3 the fill, so the bits they now store read
    // as before. Word 4 is zero because of the assignment.
    Bitset set = MakeSet({1, 2}, Ones);
    *set.MutableWord(4) = 0;
    EXPECT_EQ(Words(set), (std::vector<ULONG>{1, 2, Ones, Ones, 0}));
    EXPECT_EQ(set.Rep()->fill, Ones);
    // This index would need 2^32 words, a count that ULONG can't hold.
    EXPECT_THROW(set.MutableWord(Ones), std::length_error);
}

// Every writer leaves the other holders of the representation as they were.
TEST(Bitset, CopiesShareUntilOneIsChanged)
{
    const Bitset original = MakeSet({5, 0, 7}, 0);
    const std::vector<ULONG> before = Words(original);
    // Longer than the original and with a full fill, so both or and xor are bound to change the
    // copy.
    const Bitset other = MakeSet({Ones, Ones, Ones, Ones}, Ones);

    struct Writer {
        const char* name;
        void (*write)(Bitset& set, const Bitset& other);
    };
    const Writer writers[] = {
        {"MutableWord within", [](Bitset& s, const Bitset&) { *s.MutableWord(0) = 0xAA; }},
        {"MutableWord beyond", [](Bitset& s, const Bitset&) { *s.MutableWord(9) = 0xAA; }},
        {"SetLowBits", [](Bitset& s, const Bitset&) { s.SetLowBits(70); }},
        {"or", [](Bitset& s, const Bitset& o) { s |= o; }},
        {"xor", [](Bitset& s, const Bitset& o) { s ^= o; }},
    };
    for (const Writer& writer : writers) {
        Bitset copy = original;
        EXPECT_EQ(copy.Rep(), original.Rep());
        // Copying adds a reference to the same representation. After the write the count is back
        // to 1, as the copy has moved to one of its own.
        EXPECT_EQ(RefCount(original), 2);
        writer.write(copy, other);
        EXPECT_NE(copy.Rep(), original.Rep()) << writer.name;
        EXPECT_EQ(Words(original), before) << writer.name;
        EXPECT_EQ(original.Rep()->fill, 0u) << writer.name;
        EXPECT_EQ(RefCount(original), 1) << writer.name;
        // Guards against a writer that separates the copy but changes nothing.
        EXPECT_NE(Words(copy), before) << writer.name;
    }
}

TEST(Bitset, ResetLeavesAnEmptyHandleThatWritersRenew)
{
    Bitset set = MakeSet({3, 0}, Ones);
    set.Reset();
    // After Reset there is no representation, so the reading methods have to handle null; each
    // answers as for an empty set.
    EXPECT_EQ(set.Rep(), nullptr);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_FALSE(set.Test(0));
    EXPECT_EQ(set.BitLength(), 0);
    EXPECT_EQ(set.LowestSetBit(), -1);
    const Bitset copy = set;
    EXPECT_EQ(copy.Rep(), nullptr);

    // The writer must create a representation first. Bit 2 of word 2 is bit 66.
    set |= MakeSet({0, 0, 4}, 0);
    EXPECT_EQ(set.LowestSetBit(), 66);
    Bitset other;
    other.Reset();
    // An operand without a representation counts as all zeros, so the highest bit stays 66 and the
    // length 67.
    set ^= other;
    EXPECT_EQ(set.BitLength(), 67);
}

// Sets of different lengths and fills, combined both ways; each result is checked bit by bit
// against the operands, which the operation leaves as they were.
std::vector<Bitset> Operands()
{
    // Two to six words, with zero and full fills, so that in the pairings either side can be the
    // longer one.
    return {
        MakeSet({0, 0}, 0),
        MakeSet({0x20, 0}, 0),
        MakeSet({0, 0, 0x40, 0}, 0),
        MakeSet({0, 0, 0, 0}, Ones),
        MakeSet({2, 0}, Ones),
        MakeSet({Ones, 0, 0, 0, 0, 0x400}, Ones),
        MakeSet({0x12345678, 0x9ABCDEF0, 0x0F0F0F0F}, 0),
        MakeSet({0, 0, 0, 0, 0}, 0),
    };
}

// Tries all 64 ordered pairs, including each set with itself. The result begins as a copy sharing
// the representation of its left operand, so a write that failed to separate them would alter the
// operand as well.
template <class Operation>
void CheckAgainstOperands(Operation operation, bool (*expected)(bool, bool))
{
    const std::vector<Bitset> operands = Operands();
    for (std::size_t i = 0; i < operands.size(); ++i) {
        for (std::size_t j = 0; j < operands.size(); ++j) {
            const Bitset& a = operands[i];
            const Bitset& b = operands[j];
            Bitset result = a;
            operation(result, b);
            // 320 bits are ten words. The longest operand has six, so the upper bits test the
            // combined fill.
            for (ULONG bit = 0; bit < 320; ++bit)
                ASSERT_EQ(result.Test(bit), expected(a.Test(bit), b.Test(bit)))
                    << "operands " << i << ", " << j << ", bit " << bit;
            // Ones as a bit number is 2^32 - 1, far above the stored words, so Test answers from
            // the fill of each operand.
            EXPECT_EQ(result.Rep()->fill != 0, expected(a.Test(Ones), b.Test(Ones)));
        }
    }
}

TEST(Bitset, OrCombinesEveryBitWhateverTheLengthsAndFills)
{
    CheckAgainstOperands([](Bitset& r, const Bitset& b) { r |= b; },
                         [](bool a, bool b) { return a || b; });
}

TEST(Bitset, XorCombinesEveryBitWhateverTheLengthsAndFills)
{
    CheckAgainstOperands([](Bitset& r, const Bitset& b) { r ^= b; },
                         [](bool a, bool b) { return a != b; });
}

TEST(Bitset, OrWithLongerSetOfZeroWordsAndFullFillKeepsTheZeroWords)
{
    // The two words here grow to four. Bits 64 to 127 must come from the stored zeros of the other
    // set and not from its fill, so the first set bit is 128.
    Bitset set;
    set |= MakeSet({0, 0, 0, 0}, Ones);
    EXPECT_EQ(Words(set), (std::vector<ULONG>{0, 0, 0, 0}));
    EXPECT_EQ(set.Rep()->fill, Ones);
    EXPECT_FALSE(set.Test(64));
    EXPECT_FALSE(set.Test(127));
    EXPECT_TRUE(set.Test(128));
    EXPECT_EQ(set.LowestSetBit(), 128);
}

TEST(Bitset, XorWithLongerSetCombinesTheCommonWordsOnce)
{
    // 0xF0 ^ 0xFF is 0x0F. Applying the common words twice, once while growing and once while
    // combining, would bring back 0xF0.
    Bitset set = MakeSet({0xF0, 0}, 0);
    set ^= MakeSet({0xFF, 0, 0, 1}, 0);
    EXPECT_EQ(Words(set), (std::vector<ULONG>{0x0F, 0, 0, 1}));

    Bitset full = MakeSet({1, 0}, Ones);
    full ^= MakeSet({1, 0}, Ones);
    // Equal words and equal fills both cancel; with a fill left at Ones the set would not be
    // empty.
    EXPECT_TRUE(full.IsEmpty());
    EXPECT_EQ(full.Rep()->fill, 0u);
}

TEST(Bitset, CombiningASetWithItself)
{
    Bitset set = MakeSet({9, 0, 1}, 0);
    // Both operands are the same object, so separating or growing the left side must not spoil the
    // right one while it is read. Or leaves the words as they are, and xor clears them.
    const Bitset& same = set;
    set |= same;
    EXPECT_EQ(Words(set), (std::vector<ULONG>{9, 0, 1}));
    set ^= same;
    EXPECT_TRUE(set.IsEmpty());
    // No extra reference may remain from the time the operand and the target were one.
    EXPECT_EQ(RefCount(set), 1);
}

} // namespace
