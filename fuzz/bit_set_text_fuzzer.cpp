// The bit-set text parser on any text, size and prior set: the text's positions are added to
// the prior set and to nothing else, and only positions within the size (or the growable
// limit) are set, unless the text names every position.
#include "foundation/bit_set_text.h"
#include "fuzz/property.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool SameSet(const VSK::Bitset& a, const VSK::Bitset& b)
{
    VSK::Bitset difference(a);
    difference ^= b;
    return difference.IsEmpty();
}

// "SIZE:TEXT" parses TEXT into a set of SIZE bits (up to six digits, modulo 100001); TEXT
// alone, or a SIZE of 0, into a growable set.
ULONG TakeSize(std::string_view& input)
{
    const auto colon = input.find(':');
    if (colon == 0 || colon > 6 || input.substr(0, colon).find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    const auto size = static_cast<ULONG>(std::stoul(std::string(input.substr(0, colon))) % 100001);
    input.remove_prefix(colon + 1);
    return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view typed(reinterpret_cast<const char*>(data), size);
    const ULONG bits = TakeSize(typed);
    // One character per byte.
    std::wstring wide;
    for (const unsigned char byte : typed)
        wide += static_cast<wchar_t>(byte);
    const VSK::String text(wide);
    // A prior set with positions inside and beyond any limit.
    VSK::Bitset prior;
    for (const ULONG bit : {0u, 31u, 32u, 4999u, 70000u})
        *prior.MutableWord(bit / 32) |= 1u << (bit % 32);

    const VSK::Bitset fresh = VSK::BitsetTextParser::Parse(text, VSK::Bitset(), VSK::String(), bits);
    VSK::Bitset expected(prior);
    expected |= fresh;
    fuzz::require(SameSet(VSK::BitsetTextParser::Parse(text, prior, VSK::String(), bits), expected),
                  "parsing adds the text's positions to the prior set");

    const ULONG limit = bits != 0 ? bits : VSK::BitsetTextParser::MaxGrowableBits;
    const bool everything = fresh.Rep()->fill != 0;
    fuzz::require(everything || fresh.BitLength() <= static_cast<std::int64_t>(limit),
                  "no position beyond the size is set");
    return 0;
}
