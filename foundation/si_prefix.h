#pragma once

#include <string>

#include "kymora/calc/calc_interfaces.h"

namespace VSK {

constexpr wchar_t MicroSign = L'\u00B5';

// The factor from the base unit to the unit with this prefix ('k' 1e-3, 'm' 1e3, 'u' and the
// micro sign 1e6, ...); no prefix (0) and the no-break space give 1, anything else 0.
double SIPrefixScale(wchar_t prefix);

// 10 to the power of the prefix's exponent ('k' 1000, 'a' 1 / 10^18); 1 for any other letter.
double PrefixMultiplier(wchar_t prefix);

// A channel's unit: a base unit text and an SI prefix letter (0: none; micro is stored as the
// micro sign). The host numbers prefixes: 1 none, 2 a, 3 f, 4 p, 5 n, 6 micro, 7 m, 9 k, 10 M,
// 11 G, 0 any other letter.
class PrefixedUnit {
public:
    PrefixedUnit() = default;
    explicit PrefixedUnit(std::wstring baseUnit);
    PrefixedUnit(std::wstring baseUnit, int prefixIndex);

    const std::wstring& GetBaseUnit() const { return m_baseUnit; }
    wchar_t GetPrefix() const { return m_prefix; }
    // The letter as stored records hold it ('u' counts as micro).
    void SetPrefix(wchar_t prefix) { m_prefix = prefix; }
    // The prefix letter followed by the base unit.
    std::wstring GetText() const;
    // What the unit measures: its base unit without an SI prefix, whether the prefix is kept
    // apart or spelled in the text before an SI unit ("uL", "µL" and "mL" give L, "mS" S); a text
    // that is no prefixed SI unit stands as it is ("mmHg", "RVU", "mL/min").
    std::wstring GetQuantity() const;
    int GetPrefixIndex() const;
    // 8, below 2 and above 11 give no prefix.
    void SetPrefixIndex(int index);
    double FromBaseValue(double value) const;
    // A host units object for the base unit and prefix index, through the host's object
    // factory; null when there is no factory.
    void CreateHostUnits(IUnitName** units) const;

private:
    std::wstring m_baseUnit;
    wchar_t m_prefix = 0;
};

// One unit: the same base unit and prefix, micro whether written as the micro sign or as u.
bool SameUnit(const PrefixedUnit& a, const PrefixedUnit& b);

} // namespace VSK
