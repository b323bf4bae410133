/*
 * Scans the text once from left to right for "ch" or "channel" followed directly by digits,
 * turning each usable number into a zero-based index plus flags taken from the letter before it.
 * Matching is case-sensitive.
 */
#include "analysis/channel_references.h"

#include <algorithm>
#include <limits>

namespace Tavrin {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

std::vector<ChannelReference> FindChannelReferences(std::wstring_view text)
{
    std::vector<ChannelReference> references;
    for (std::size_t at = 0; at + 2 < text.size(); ++at) {
        if (text[at] != L'c' || text[at + 1] != L'h')
            continue;
        std::size_t digits = at + 2;
        if (text.substr(digits, 5) == L"annel")
            digits += 5;
        if (digits >= text.size() || !IsDigit(text[digits]))
            continue;
        long long number = 0;
        bool fits = true;
        std::size_t end = digits;
        for (; end < text.size() && IsDigit(text[end]); ++end) {
            number = number * 10 + (text[end] - L'0');
            // Resetting to 0 keeps the accumulator from overflowing on long digit runs, while fits
            // stays false and rejects the number.
            if (number > std::numeric_limits<LONG>::max())
                fits = false, number = 0;
        }
        const bool raw = at > 0 && text[at - 1] == L'r';
        const bool virtualChannel = at > 0 && text[at - 1] == L'v';
        // The loop's ++at then lands just past the digits.
        at = end - 1;
        if (!fits || number < 1)
            continue;
        // For example, "rch12" gives index 11 with raw set.
        const ChannelReference reference{static_cast<LONG>(number - 1), raw, virtualChannel};
        if (std::find(references.begin(), references.end(), reference) == references.end())
            references.push_back(reference);
    }
    return references;
}

}  // namespace Tavrin
