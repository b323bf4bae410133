#pragma once

#include <cstdint>

#include "foundation/ivsk_bitset.h"

namespace VSK {

// One heap block: the header, then `count` words. Bit i lives in word i / 32 at position
// i mod 32; every word from `count` on has the value `fill`.
class BitsetRep final : public IVSKBitset {
public:
    // max(words, 2) zero words, fill 0, one reference.
    static BitsetRep* Create(ULONG words);
    // The content of `other` in max(words, other's count, 2) words, one reference.
    static BitsetRep* Create(const BitsetRep& other, ULONG words);
    // A representation of this library holding the content of any implementation; null gives
    // an empty set.
    static BitsetRep* CloneFrom(IVSKBitset* other);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    ULONG IsLocalBitset() override;
    HRESULT Destroy() override;
    HRESULT GetWordCount(ULONG* count) override;
    HRESULT GetWords(ULONG max, ULONG* words, ULONG* fill) override;
    HRESULT Clone(IVSKBitset** copy) override;

    ULONG* Words() { return reinterpret_cast<ULONG*>(this + 1); }
    const ULONG* Words() const { return reinterpret_cast<const ULONG*>(this + 1); }

    static void operator delete(void* block);

    volatile LONG refCount = 1;
    ULONG count;
    ULONG fill = 0;

private:
    explicit BitsetRep(ULONG words) : count(words) {}
    ~BitsetRep() = default;
};

static_assert(sizeof(BitsetRep) % alignof(ULONG) == 0);

// An unbounded set of bit positions. Copies share the representation; every change first
// makes this handle's representation its own.
class Bitset {
public:
    Bitset();
    Bitset(const Bitset& other);
    Bitset& operator=(const Bitset& other);
    ~Bitset();

    // Gives this handle a representation that no one else holds.
    void MakeUnique();
    // Drops the representation; the handle then stands for the empty set.
    void Reset();

    bool Test(ULONG bit) const;
    // Word k, writable; the set grows to hold it (new words take the fill).
    ULONG* MutableWord(ULONG k);
    // Sets bits 0 to count - 1.
    void SetLowBits(ULONG count);
    Bitset& operator|=(const Bitset& other);
    Bitset& operator^=(const Bitset& other);

    bool IsEmpty() const;
    // -1 when unbounded, 0 when empty, else the highest set bit + 1.
    std::int64_t BitLength() const;
    // -1 when empty; stored words without a set bit and a non-zero fill give count x 32.
    std::int64_t LowestSetBit() const;

    BitsetRep* Rep() const { return m_rep; }

private:
    BitsetRep* m_rep;
};

} // namespace VSK
