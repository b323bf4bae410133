/*
 * Keeps a growable set of bits in reference-counted blocks of 32-bit words, which handles share
 * until the bits of one are changed. Such changes go through MakeUnique, which first copies a
 * shared block; MutableWord builds on it and grows the set by moving to a larger block. Words
 * beyond the stored ones equal a fill of 0 or all ones, so a set can be unbounded, and the
 * operators have to combine stored words with fills. A pointer into the words holds only until a
 * call replaces or frees the block.
 */
#include "foundation/bit_set.h"

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>

#include "platform/com/interlocked.h"

namespace VSK {
namespace {

constexpr ULONG AllOnes = 0xFFFFFFFF;
constexpr ULONG MinimumWords = 2;
// Set while a representation is being deleted, so that a stray Release cannot delete it twice.
constexpr LONG DeletedCount = static_cast<LONG>(0xC0000001);

} // namespace

BitsetRep* BitsetRep::Create(ULONG words)
{
    const ULONG count = std::max(words, MinimumWords);
    // Header and words share one allocation, which is why a set grows by moving to a new block.
    void* block = ::operator new(sizeof(BitsetRep) + std::size_t{count} * sizeof(ULONG));
    auto* rep = new (block) BitsetRep(count);
    std::fill_n(rep->Words(), count, 0u);
    return rep;
}

BitsetRep* BitsetRep::Create(const BitsetRep& other, ULONG words)
{
    BitsetRep* rep = Create(std::max(words, other.count));
    std::copy_n(other.Words(), other.count, rep->Words());
    // Words that other only implied are now stored and must take its fill: a full set of 2 words
    // enlarged to 4 gets two more of 0xFFFFFFFF.
    std::fill(rep->Words() + other.count, rep->Words() + rep->count, other.fill);
    rep->fill = other.fill;
    return rep;
}

BitsetRep* BitsetRep::CloneFrom(IVSKBitset* other)
{
    if (other == nullptr)
        return Create(MinimumWords);
    // Only an implementation that really is a BitsetRep may answer 1, since the cast relies on it.
    // Others are copied through the interface below.
    if (other->IsLocalBitset() == 1)
        return Create(*static_cast<BitsetRep*>(other), MinimumWords);
    ULONG words = 0;
    if (FAILED(other->GetWordCount(&words)))
        words = 0;
    BitsetRep* rep = Create(words);
    ULONG fill = 0;
    if (FAILED(other->GetWords(words, rep->Words(), &fill))) {
        rep->Release();
        return Create(MinimumWords);
    }
    // Only the two fill values the format knows.
    rep->fill = fill != 0 ? AllOnes : 0;
    // Create may have made more words than the source reported, 2 for a source of 1, and the
    // surplus has to match the fill.
    std::fill(rep->Words() + words, rep->Words() + rep->count, rep->fill);
    return rep;
}

HRESULT BitsetRep::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IVSKBitset) {
        AddRef();
        *object = static_cast<IVSKBitset*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG BitsetRep::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount)); }

ULONG BitsetRep::Release()
{
    const LONG remaining = InterlockedDecrement(&refCount);
    if (remaining == 0) {
        refCount = DeletedCount;
        delete this;
    }
    return static_cast<ULONG>(remaining);
}

ULONG BitsetRep::IsLocalBitset() { return 1; }

HRESULT BitsetRep::Destroy()
{
    if (refCount != 0)
        return E_FAIL;
    delete this;
    return S_OK;
}

HRESULT BitsetRep::GetWordCount(ULONG* result)
{
    if (result == nullptr)
        return E_POINTER;
    *result = count;
    return S_OK;
}

HRESULT BitsetRep::GetWords(ULONG max, ULONG* words, ULONG* fillWord)
{
    if (fillWord == nullptr || (words == nullptr && max != 0))
        return E_POINTER;
    // A caller with room for fewer words gets the first max of them and S_FALSE; with max 0 it can
    // ask for the fill alone.
    std::copy_n(Words(), std::min(max, count), words);
    *fillWord = fill;
    return max < count ? S_FALSE : S_OK;
}

HRESULT BitsetRep::Clone(IVSKBitset** copy)
{
    if (copy == nullptr)
        return E_POINTER;
    *copy = Create(*this, MinimumWords);
    return S_OK;
}

// The block is longer than sizeof(BitsetRep), so it goes back through the plain global form that
// matches the allocation in Create.
void BitsetRep::operator delete(void* block) { ::operator delete(block); }

Bitset::Bitset() : m_rep(BitsetRep::Create(MinimumWords)) {}

Bitset::Bitset(const Bitset& other) : m_rep(other.m_rep)
{
    if (m_rep != nullptr)
        m_rep->AddRef();
}

Bitset& Bitset::operator=(const Bitset& other)
{
    if (other.m_rep != nullptr)
        other.m_rep->AddRef();
    Reset();
    m_rep = other.m_rep;
    return *this;
}

Bitset::~Bitset() { Reset(); }

void Bitset::MakeUnique()
{
    if (m_rep == nullptr) {
        m_rep = BitsetRep::Create(MinimumWords);
    } else if (m_rep->refCount > 1) {
        // Copied before the shared block is released, so that if the allocation throws, this
        // handle still has its content.
        BitsetRep* copy = BitsetRep::Create(*m_rep, MinimumWords);
        m_rep->Release();
        m_rep = copy;
    }
}

void Bitset::Reset()
{
    if (m_rep != nullptr) {
        m_rep->Release();
        m_rep = nullptr;
    }
}

bool Bitset::Test(ULONG bit) const
{
    if (m_rep == nullptr)
        return false;
    const ULONG k = bit / 32;
    if (k < m_rep->count)
        return (m_rep->Words()[k] >> (bit % 32) & 1) != 0;
    return m_rep->fill != 0;
}

ULONG* Bitset::MutableWord(ULONG k)
{
    // k + 1 would wrap to 0 for this index, and the new block would not reach word k.
    if (k == AllOnes)
        throw std::length_error("bit set word index out of range");
    MakeUnique();
    if (k >= m_rep->count) {
        BitsetRep* grown = BitsetRep::Create(*m_rep, k + 1);
        m_rep->Release();
        m_rep = grown;
    }
    return &m_rep->Words()[k];
}

void Bitset::SetLowBits(ULONG count)
{
    if (count == 0)
        return;
    // For count 40, top is 1 and topBits is 8, giving the mask 0xFF. For count 64, topBits is 32,
    // and shifting 1u that far is undefined, hence the separate case below.
    const ULONG top = (count - 1) / 32;
    const ULONG topBits = (count - 1) % 32 + 1;
    *MutableWord(top) |= topBits == 32 ? AllOnes : (1u << topBits) - 1;
    // m_rep has to be read after MutableWord, which may have replaced the block.
    std::fill_n(m_rep->Words(), top, AllOnes);
}

Bitset& Bitset::operator|=(const Bitset& other)
{
    // Holding other's representation keeps it alive, and shared, when other is this set.
    const Bitset source(other);
    MakeUnique();
    if (source.m_rep == nullptr)
        return *this;
    const BitsetRep& theirs = *source.m_rep;
    const ULONG ours = m_rep->count;
    const ULONG common = std::min(ours, theirs.count);
    // If our fill is already all ones, their extra words add nothing and the set need not grow.
    if (theirs.count > ours && m_rep->fill == 0) {
        // Their words above ours meet our zero fill: take them over. Above the last non-zero
        // one only a non-zero fill of theirs still counts, and it becomes the new fill.
        ULONG top = theirs.count;
        if (theirs.fill == 0)
            while (top > ours && theirs.Words()[top - 1] == 0)
                --top;
        if (top > ours) {
            MutableWord(top - 1);
            std::copy(theirs.Words() + ours, theirs.Words() + top, m_rep->Words() + ours);
        }
    } else if (theirs.count < ours && theirs.fill != 0) {
        std::fill(m_rep->Words() + theirs.count, m_rep->Words() + ours, AllOnes);
    }
    for (ULONG k = 0; k < common; ++k)
        m_rep->Words()[k] |= theirs.Words()[k];
    m_rep->fill = (m_rep->fill | theirs.fill) != 0 ? AllOnes : 0;
    return *this;
}

Bitset& Bitset::operator^=(const Bitset& other)
{
    // In a ^= a this second handle forces MakeUnique to copy, so theirs keeps the old words while
    // ours turn to zero.
    const Bitset source(other);
    MakeUnique();
    if (source.m_rep == nullptr)
        return *this;
    const BitsetRep& theirs = *source.m_rep;
    const ULONG ours = m_rep->count;
    // Fixed before MutableWord grows the set: taken afterwards, it would include the words from
    // ours up, and a second XOR would undo the first.
    const ULONG common = std::min(ours, theirs.count);
    if (theirs.count > ours) {
        // Our words above our count equal our fill. Where theirs are zero they stay so, which
        // the new fill also says, unless their fill is non-zero: then every word is stored.
        ULONG top = theirs.count;
        if (theirs.fill == 0)
            while (top > ours && theirs.Words()[top - 1] == 0)
                --top;
        if (top > ours) {
            MutableWord(top - 1);
            for (ULONG k = ours; k < top; ++k)
                m_rep->Words()[k] ^= theirs.Words()[k];
        }
    } else if (theirs.count < ours && theirs.fill != 0) {
        // XOR with their all-ones fill inverts each word of ours that they do not store.
        for (ULONG k = theirs.count; k < ours; ++k)
            m_rep->Words()[k] = ~m_rep->Words()[k];
    }
    for (ULONG k = 0; k < common; ++k)
        m_rep->Words()[k] ^= theirs.Words()[k];
    // The fills combine like single bits, so two non-zero fills cancel to 0.
    m_rep->fill = (m_rep->fill != 0) != (theirs.fill != 0) ? AllOnes : 0;
    return *this;
}

bool Bitset::IsEmpty() const
{
    if (m_rep == nullptr)
        return true;
    return m_rep->fill == 0 &&
           std::all_of(m_rep->Words(), m_rep->Words() + m_rep->count,
                       [](ULONG word) { return word == 0; });
}

std::int64_t Bitset::BitLength() const
{
    if (m_rep == nullptr)
        return 0;
    if (m_rep->fill != 0)
        return -1;
    // The scan runs down from the top: if the highest non-zero word is word 1 with value 0x10, the
    // length is 32 + 5 = 37.
    for (ULONG k = m_rep->count; k > 0; --k) {
        const ULONG word = m_rep->Words()[k - 1];
        if (word != 0)
            return std::int64_t{k - 1} * 32 + std::bit_width(word);
    }
    return 0;
}

std::int64_t Bitset::LowestSetBit() const
{
    if (m_rep == nullptr)
        return -1;
    for (ULONG k = 0; k < m_rep->count; ++k) {
        const ULONG word = m_rep->Words()[k];
        if (word != 0)
            return std::int64_t{k} * 32 + std::countr_zero(word);
    }
    // With no stored bit set, the lowest bit is the first one of the fill: 64 for a block of 2
    // words.
    return m_rep->fill != 0 ? std::int64_t{m_rep->count} * 32 : -1;
}

} // namespace VSK
