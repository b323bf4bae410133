#include "kymora/unit_prefix.h"

#include <algorithm>
#include <array>

namespace kymora {

namespace {

// Ω as the Greek capital omega and as the ohm sign.
constexpr std::array<std::wstring_view, 17> prefixable_units = {
    L"L", L"l", L"S", L"V", L"A", L"\u03A9", L"\u2126", L"F", L"Pa", L"N", L"J", L"W", L"g", L"m", L"s", L"Hz", L"mol"};

std::int32_t index_of_letter(wchar_t letter) noexcept
{
    switch (letter) {
    case L'a': return 2;
    case L'f': return 3;
    case L'p': return 4;
    case L'n': return 5;
    case L'\u00B5':
    case L'\u03BC':
    case L'u': return 6;
    case L'm': return 7;
    case L'k': return 9;
    case L'M': return 10;
    case L'G': return 11;
    default: return 0;
    }
}

}  // namespace

UnitPrefix unit_prefix(std::int32_t index) noexcept
{
    switch (index) {
    case 2: return {L'a', -18};
    case 3: return {L'f', -15};
    case 4: return {L'p', -12};
    case 5: return {L'n', -9};
    case 6: return {L'\u00B5', -6};
    case 7: return {L'm', -3};
    case 9: return {L'k', 3};
    case 10: return {L'M', 6};
    case 11: return {L'G', 9};
    default: return {};
    }
}

std::optional<PrefixedUnitText> split_unit_prefix(std::wstring_view text) noexcept
{
    if (text.size() < 2) return std::nullopt;
    const std::int32_t index = index_of_letter(text.front());
    const std::wstring_view unit = text.substr(1);
    if (index == 0 || std::find(prefixable_units.begin(), prefixable_units.end(), unit) == prefixable_units.end())
        return std::nullopt;
    return PrefixedUnitText{index, unit};
}

}  // namespace kymora
