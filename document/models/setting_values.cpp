#include "document/models/setting_values.h"

#include <algorithm>

#include "foundation/number_format.h"

namespace Tavrin {

bool SettingValuesEqual(std::int32_t a, std::int32_t b) { return a == b; }

bool SettingValuesEqual(bool a, bool b) { return a == b; }

bool SettingValuesEqual(double a, double b) { return VSK::IsNearlyEqual(a, b); }

bool SettingValuesEqual(const VSK::PrefixedUnit& a, const VSK::PrefixedUnit& b)
{
    return a.GetBaseUnit() == b.GetBaseUnit() && a.GetPrefix() == b.GetPrefix();
}

bool SettingValuesEqual(const VSK::String& a, const VSK::String& b) { return a == b; }

bool SettingValuesEqual(const std::vector<double>& a, const std::vector<double>& b)
{
    return a == b;
}

bool SettingValuesEqual(const std::vector<SettingRecord>& a, const std::vector<SettingRecord>& b)
{
    return std::ranges::equal(a, b, [](const SettingRecord& x, const SettingRecord& y) {
        return std::ranges::equal(x.words, y.words) && VSK::IsNearlyEqual(x.value, y.value) &&
               x.ids == y.ids;
    });
}

bool SettingValuesEqual(const IdSet& a, const IdSet& b) { return a == b; }

bool SettingValuesEqual(const WordPair& a, const WordPair& b) { return a == b; }

bool SettingValuesEqual(const DoubleGrid& a, const DoubleGrid& b)
{
    return a.rows == b.rows && a.columns == b.columns && a.values == b.values;
}

}  // namespace Tavrin
