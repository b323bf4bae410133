#pragma once

#include "platform/com/unknown.h"

// {0ED42EEC-5E8E-4D50-83DA-BCD139B6BB40}
inline constexpr IID IID_IVSKBitset = {0x0ED42EEC, 0x5E8E, 0x4D50,
                                       {0x83, 0xDA, 0xBC, 0xD1, 0x39, 0xB6, 0xBB, 0x40}};

// A bit set that crosses the host boundary: stored words plus a fill word that stands for every
// word above them (0 or 0xFFFFFFFF).
struct IVSKBitset : IUnknown {
    // 1 for a representation of this library, whose words may be read directly.
    virtual ULONG IsLocalBitset() = 0;
    // Deletes the object once no reference is left; E_FAIL before.
    virtual HRESULT Destroy() = 0;
    virtual HRESULT GetWordCount(ULONG* count) = 0;
    // Copies up to `max` words and the fill word; S_FALSE when words were left out.
    virtual HRESULT GetWords(ULONG max, ULONG* words, ULONG* fill) = 0;
    // A copy holding one reference for the caller.
    virtual HRESULT Clone(IVSKBitset** copy) = 0;

protected:
    ~IVSKBitset() = default;
};
