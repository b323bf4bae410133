#pragma once

#include "foundation/bit_set.h"
#include "foundation/wide_string.h"

namespace VSK {

// Sets of item numbers as users type them: "1,3-5" (positions counted from 1), or any text that
// contains the keyword, meaning every position.
class BitsetTextParser {
public:
    // The most bits a growable set takes from a text.
    static constexpr ULONG MaxGrowableBits = 65536;

    // The positions of `text` added to a copy of `bits`. An empty keyword stands for
    // AllKeyword(). `size` is the fixed number of bits, beyond which positions are ignored;
    // 0 lets the set grow up to MaxGrowableBits. Parsing stops quietly at the first character
    // that fits no item, keeping what was set before it.
    static Bitset Parse(const String& text, const Bitset& bits, const String& keyword,
                        ULONG size);
    // The module's text "All".
    static const String& AllKeyword();
};

} // namespace VSK
