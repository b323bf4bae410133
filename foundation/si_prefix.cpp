#include "foundation/si_prefix.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "foundation/host_seams.h"

namespace VSK {
namespace {

int ExponentOf(wchar_t prefix)
{
    switch (prefix) {
    case L'E':
        return 18;
    case L'P':
        return 15;
    case L'T':
        return 12;
    case L'G':
        return 9;
    case L'M':
        return 6;
    case L'k':
        return 3;
    case L'm':
        return -3;
    case L'u':
    case MicroSign:
        return -6;
    case L'n':
        return -9;
    case L'p':
        return -12;
    case L'f':
        return -15;
    case L'a':
        return -18;
    default:
        return 0;
    }
}

// The letters of host prefix indices 2 .. 11; 0 where an index has none.
constexpr wchar_t IndexLetters[] = {L'a', L'f', L'p', L'n', MicroSign, L'm', 0, L'k', L'M', L'G'};

} // namespace

double SIPrefixScale(wchar_t prefix)
{
    // Whole units are compared: a character past 255 is no prefix, whatever its low byte.
    switch (prefix) {
    case 0:
    case L'\u00A0':
        return 1;
    case MicroSign:
        return 1e6;
    case L'a':
        return 1e18;
    case L'f':
        return 1e15;
    case L'p':
        return 1e12;
    case L'n':
        return 1e9;
    case L'u':
        return 1e6;
    case L'm':
        return 1e3;
    case L'k':
        return 1e-3;
    case L'M':
        return 1e-6;
    case L'G':
        return 1e-9;
    case L'T':
        return 1e-12;
    case L'P':
        return 1e-15;
    case L'E':
        return 1e-18;
    default:
        return 0;
    }
}

double PrefixMultiplier(wchar_t prefix)
{
    const int exponent = ExponentOf(prefix);
    double power = 1;
    double base = 10;
    for (int n = std::abs(exponent); n > 0; n >>= 1) {
        if (n & 1)
            power *= base;
        base *= base;
    }
    return exponent < 0 ? 1 / power : power;
}

PrefixedUnit::PrefixedUnit(std::wstring baseUnit) : m_baseUnit(std::move(baseUnit)) {}

PrefixedUnit::PrefixedUnit(std::wstring baseUnit, int prefixIndex)
    : m_baseUnit(std::move(baseUnit))
{
    SetPrefixIndex(prefixIndex);
}

std::wstring PrefixedUnit::GetText() const
{
    return m_prefix ? m_prefix + m_baseUnit : m_baseUnit;
}

std::wstring PrefixedUnit::GetQuantity() const
{
    static constexpr std::wstring_view siUnits[] = {L"L", L"l", L"S", L"V", L"A", L"\u03A9", L"F", L"Pa", L"N",
                                                    L"J", L"W", L"g", L"m", L"s", L"Hz", L"mol"};
    constexpr wchar_t GreekMu = L'\u03BC';
    const std::wstring_view text = m_baseUnit;
    std::wstring_view unit = text;
    if (text.size() >= 2 && (ExponentOf(text.front()) != 0 || text.front() == GreekMu) &&
        std::find(std::begin(siUnits), std::end(siUnits), text.substr(1)) != std::end(siUnits))
        unit = text.substr(1);
    return unit == L"l" ? L"L" : std::wstring(unit);
}

int PrefixedUnit::GetPrefixIndex() const
{
    if (m_prefix == 0)
        return 1;
    if (m_prefix == L'u')
        return 6;
    for (int i = 0; i < static_cast<int>(std::size(IndexLetters)); ++i)
        if (IndexLetters[i] != 0 && IndexLetters[i] == m_prefix)
            return i + 2;
    return 0;
}

bool SameUnit(const PrefixedUnit& a, const PrefixedUnit& b)
{
    return a.GetBaseUnit() == b.GetBaseUnit() && a.GetPrefixIndex() == b.GetPrefixIndex() &&
           (a.GetPrefixIndex() != 0 || a.GetPrefix() == b.GetPrefix());
}

void PrefixedUnit::SetPrefixIndex(int index)
{
    m_prefix = index >= 2 && index <= 11 ? IndexLetters[index - 2] : 0;
}

double PrefixedUnit::FromBaseValue(double value) const { return value / PrefixMultiplier(m_prefix); }

void PrefixedUnit::CreateHostUnits(IUnitName** units) const
{
    *units = nullptr;
    if (IPrefixedUnitFactory* factory = HostSeams::GetObjectFactory())
        factory->CreateUnits(m_baseUnit.c_str(), GetPrefixIndex(), units);
}

} // namespace VSK
