#include "foundation/bit_set_text.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include <boost/spirit/include/classic_core.hpp>

#include "foundation/module_instance.h"

namespace VSK {
namespace {

namespace spirit = boost::spirit::classic;

constexpr UINT AllKeywordId = 22033;
constexpr ULONG FullWord = 0xFFFFFFFF;

std::wstring LowerCase(const String& text)
{
    std::wstring lower(text.CStr(), text.Length());
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t unit) {
        return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(unit)));
    });
    return lower;
}

void SetEverything(Bitset& bits)
{
    bits.MakeUnique();
    BitsetRep& rep = *bits.Rep();
    std::fill_n(rep.Words(), rep.count, FullWord);
    rep.fill = FullWord;
}

// Sets the positions of the text that lie within `limit`.
class PositionSetter {
public:
    PositionSetter(Bitset& bits, ULONG limit) : m_bits(bits), m_limit(limit) {}

    // Positions a to b in either order. Position 0 names nothing; the ends are clamped before
    // anything is set, so a huge range costs no more than the limit.
    void SetRange(ULONG a, ULONG b) const
    {
        const ULONG first = std::max<ULONG>(std::min(a, b), 1);
        const ULONG last = std::min(std::max(a, b), m_limit);
        if (first > last)
            return;
        SetBits(first - 1, last - 1);
    }

private:
    void SetBits(ULONG firstBit, ULONG lastBit) const
    {
        const ULONG firstWord = firstBit / 32;
        const ULONG lastWord = lastBit / 32;
        m_bits.MutableWord(lastWord);
        ULONG* words = m_bits.Rep()->Words();
        for (ULONG k = firstWord; k <= lastWord; ++k) {
            ULONG mask = FullWord;
            if (k == firstWord)
                mask &= FullWord << (firstBit % 32);
            if (k == lastWord)
                mask &= FullWord >> (31 - lastBit % 32);
            words[k] |= mask;
        }
    }

    Bitset& m_bits;
    ULONG m_limit;
};

void ParsePositions(const String& text, const PositionSetter& setter)
{
    using Rule = spirit::rule<spirit::scanner<const wchar_t*>>;
    // uint_p fails on a number that does not fit 32 bits, which ends the list there.
    const spirit::uint_parser<ULONG> number;
    ULONG first = 0;
    ULONG last = 0;
    const Rule range =
        (number[spirit::assign_a(first)] >> L'-' >> number[spirit::assign_a(last)])
            [([&](const wchar_t*, const wchar_t*) { setter.SetRange(first, last); })];
    const Rule position = number[([&](ULONG p) { setter.SetRange(p, p); })];
    const Rule item = range | position;
    const Rule list = item >> *(L',' >> item);
    spirit::parse(text.CStr(), text.CStr() + text.Length(), list);
}

} // namespace

Bitset BitsetTextParser::Parse(const String& text, const Bitset& bits, const String& keyword,
                               ULONG size)
{
    Bitset result(bits);
    const std::wstring lowerKeyword = LowerCase(keyword.IsEmpty() ? AllKeyword() : keyword);
    // Without a keyword text (a missing resource) no text may count as "every position".
    if (!lowerKeyword.empty() && LowerCase(text).find(lowerKeyword) != std::wstring::npos) {
        SetEverything(result);
        return result;
    }
    ParsePositions(text, PositionSetter(result, size != 0 ? size : MaxGrowableBits));
    return result;
}

const String& BitsetTextParser::AllKeyword()
{
    static const String keyword = String::ConstructFromResource(ModuleInstance(), AllKeywordId, true);
    return keyword;
}

} // namespace VSK
