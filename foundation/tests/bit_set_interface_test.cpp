/*
 * Checks the counted representation behind a bit set through its COM-style interface: queries and
 * reference counts, copying words out, and cloning. A representation starts with one reference,
 * which the test that made it must release. Words beyond the stored ones are described by a single
 * fill word, so copies must carry it along. A second, minimal implementation of the interface
 * serves to show that cloning does not depend on the source being a BitsetRep.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/bit_set.h"

using VSK::Bitset;
using VSK::BitsetRep;

namespace {

constexpr ULONG FullWord = 0xFFFFFFFF;

// Returns a copy, so the result stays valid after the representation is changed or released.
std::vector<ULONG> Words(const BitsetRep& rep)
{
    return {rep.Words(), rep.Words() + rep.count};
}

// The caller owns the one reference of the result and must release it.
BitsetRep* MakeRep(const std::vector<ULONG>& words, ULONG fill)
{
    BitsetRep* rep = BitsetRep::Create(static_cast<ULONG>(words.size()));
    std::copy(words.begin(), words.end(), rep->Words());
    rep->fill = fill;
    return rep;
}

// A bit set of another implementation: answers only through the interface.
class ForeignBitset final : public IVSKBitset {
public:
    ForeignBitset(std::vector<ULONG> words, ULONG fill) : m_words(std::move(words)), m_fill(fill) {}

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The object lives on the stack of the test, so the counts are constants and nothing is ever
    // deleted.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // A BitsetRep answers 1. With 0 here, and Clone refusing below, a copy has to be made from
    // GetWordCount and GetWords.
    ULONG IsLocalBitset() override { return 0; }
    HRESULT Destroy() override { return E_FAIL; }
    HRESULT GetWordCount(ULONG* count) override
    {
        *count = static_cast<ULONG>(m_words.size());
        return S_OK;
    }
    HRESULT GetWords(ULONG max, ULONG* words, ULONG* fill) override
    {
        // Copies no more than the caller has room for and answers S_FALSE when words were left
        // out, the same rule BitsetRep is tested for. The fill is given in either case.
        const std::size_t copied = std::min<std::size_t>(max, m_words.size());
        std::copy_n(m_words.begin(), copied, words);
        *fill = m_fill;
        return copied < m_words.size() ? S_FALSE : S_OK;
    }
    HRESULT Clone(IVSKBitset**) override { return E_NOTIMPL; }

private:
    std::vector<ULONG> m_words;
    ULONG m_fill;
};

TEST(BitsetInterface, AnswersItsOwnInterfacesOnly)
{
    BitsetRep* rep = BitsetRep::Create(2);
    void* object = nullptr;
    EXPECT_EQ(rep->QueryInterface(IID_IVSKBitset, &object), S_OK);
    EXPECT_EQ(object, static_cast<IVSKBitset*>(rep));
    EXPECT_EQ(rep->QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(object, static_cast<IVSKBitset*>(rep));
    // One reference from Create and one from each of the two successful queries.
    EXPECT_EQ(rep->refCount, 3);
    const IID other = {0x0ED42EEC, 0x5E8E, 0x4D50, {0x83, 0xDA, 0xBC, 0xD1, 0x39, 0xB6, 0xBB, 0x41}};
    // A refused query must clear the pointer, which still holds the object from the query before.
    EXPECT_EQ(rep->QueryInterface(other, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // Neither failed query may add a reference; the releases below count down 2, 1, 0 and would
    // show it.
    EXPECT_EQ(rep->QueryInterface(IID_IVSKBitset, nullptr), E_POINTER);
    EXPECT_EQ(rep->IsLocalBitset(), 1u);
    // Destroy refuses and leaves the object usable, as the releases after it need.
    EXPECT_EQ(rep->Destroy(), E_FAIL);
    EXPECT_EQ(rep->Release(), 2u);
    EXPECT_EQ(rep->Release(), 1u);
    EXPECT_EQ(rep->Release(), 0u);
}

TEST(BitsetInterface, GetWordsTellsWhenWordsWereLeftOut)
{
    BitsetRep* rep = MakeRep({1, 2, 3}, FullWord);
    ULONG count = 0;
    EXPECT_EQ(rep->GetWordCount(&count), S_OK);
    EXPECT_EQ(count, 3u);

    struct Case {
        ULONG max;
        HRESULT result;
        std::vector<ULONG> words;
    };
    const Case cases[] = {
        {0, S_FALSE, {0, 0, 0, 0}},
        {2, S_FALSE, {1, 2, 0, 0}},
        {3, S_OK, {1, 2, 3, 0}},
        {4, S_OK, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        // Four zeroed places for three words: the zeros left over show that nothing is written
        // past `max` or past the stored words.
        std::vector<ULONG> words(4, 0);
        ULONG fill = 0;
        EXPECT_EQ(rep->GetWords(c.max, words.data(), &fill), c.result) << c.max;
        EXPECT_EQ(words, c.words) << c.max;
        EXPECT_EQ(fill, FullWord);
    }
    ULONG fill = 0;
    // A null target is accepted when no words are asked for, so the fill can be had alone; it is
    // an error as soon as max is 1.
    EXPECT_EQ(rep->GetWords(0, nullptr, &fill), S_FALSE);
    EXPECT_EQ(rep->GetWords(1, nullptr, &fill), E_POINTER);
    EXPECT_EQ(rep->GetWords(1, &count, nullptr), E_POINTER);
    rep->Release();
}

TEST(BitsetInterface, CloneIsAnIndependentCopyWithOneReference)
{
    BitsetRep* rep = MakeRep({7, 0, 9}, FullWord);
    IVSKBitset* copy = nullptr;
    ASSERT_EQ(rep->Clone(&copy), S_OK);
    ASSERT_NE(copy, static_cast<IVSKBitset*>(rep));
    // Clone of a BitsetRep makes another one, so the cast is valid and gives access to the words
    // and the count.
    auto* cloned = static_cast<BitsetRep*>(copy);
    EXPECT_EQ(Words(*cloned), (std::vector<ULONG>{7, 0, 9}));
    EXPECT_EQ(cloned->fill, FullWord);
    EXPECT_EQ(cloned->refCount, 1);
    // A write to the copy must not reach the source, whose first word stays 7.
    cloned->Words()[0] = 0;
    EXPECT_EQ(rep->Words()[0], 7u);
    EXPECT_EQ(rep->Clone(nullptr), E_POINTER);
    copy->Release();
    rep->Release();
}

TEST(BitsetInterface, CloneFromCopiesAnyImplementation)
{
    // Null stands for the empty set: two zero words and a zero fill.
    BitsetRep* empty = BitsetRep::CloneFrom(nullptr);
    EXPECT_EQ(Words(*empty), (std::vector<ULONG>{0, 0}));
    EXPECT_EQ(empty->fill, 0u);
    empty->Release();

    BitsetRep* local = MakeRep({4, 5, 6}, FullWord);
    BitsetRep* fromLocal = BitsetRep::CloneFrom(local);
    EXPECT_NE(fromLocal, local);
    EXPECT_EQ(Words(*fromLocal), (std::vector<ULONG>{4, 5, 6}));
    EXPECT_EQ(fromLocal->fill, FullWord);
    // The source gained no reference, so the clone holds its own words instead of sharing.
    EXPECT_EQ(local->refCount, 1);
    fromLocal->Release();
    local->Release();

    struct Case {
        std::vector<ULONG> words;
        ULONG fill;
        std::vector<ULONG> expected;
    };
    // A source with fewer than two words is padded to two with its fill: {8} becomes {8, 0} or {8,
    // FullWord} according to the fill. Longer ones keep their length.
    const Case cases[] = {
        {{}, FullWord, {FullWord, FullWord}},
        {{8}, 0, {8, 0}},
        {{8}, FullWord, {8, FullWord}},
        {{1, 2, 3, 4, 5}, 0, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        ForeignBitset foreign(c.words, c.fill);
        BitsetRep* copy = BitsetRep::CloneFrom(&foreign);
        EXPECT_EQ(Words(*copy), c.expected);
        EXPECT_EQ(copy->fill, c.fill);
        EXPECT_EQ(copy->refCount, 1);
        copy->Release();
    }
}

} // namespace
