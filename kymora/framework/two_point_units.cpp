#include "kymora/framework/two_point_units.h"

#include "kymora/conversion.h"

#include <cmath>
#include <sstream>

namespace kymora::framework {
namespace {

// The whole text as one number in the global locale's notation, white space around it allowed.
std::optional<double> number(const std::wstring& text)
{
    std::wistringstream in(text);
    double value = 0.0;
    if (!(in >> value)) return std::nullopt;
    in >> std::ws;
    if (!in.eof() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The number before the unit that ends the text.
std::optional<double> number_before(const std::wstring& text, const std::wstring& unit)
{
    if (text.size() < unit.size() || text.compare(text.size() - unit.size(), unit.size(), unit) != 0)
        return std::nullopt;
    return number(text.substr(0, text.size() - unit.size()));
}

}  // namespace

std::optional<calc::UnitsDescription> two_point_units(const TwoPointTexts& texts)
{
    const wchar_t letter = calc::prefix_letter(texts.raw_prefix);
    const std::wstring raw_unit = (letter != 0 ? std::wstring(1, letter) : std::wstring()) + texts.raw_unit;
    const auto raw1 = number_before(texts.raw[0], raw_unit);
    const auto raw2 = number_before(texts.raw[1], raw_unit);
    const auto converted1 = number(texts.converted[0]);
    const auto converted2 = number(texts.converted[1]);
    if (!raw1 || !raw2 || !converted1 || !converted2) return std::nullopt;

    // Between base units: the raw values carry the raw prefix, the converted ones theirs.
    const double x1 = *raw1 * calc::prefix_multiplier(texts.raw_prefix);
    const double x2 = *raw2 * calc::prefix_multiplier(texts.raw_prefix);
    const double y1 = *converted1 * calc::prefix_multiplier(texts.converted_prefix);
    const double y2 = *converted2 * calc::prefix_multiplier(texts.converted_prefix);
    if (x1 == x2) return std::nullopt;
    const double scale = (y1 - y2) / (x1 - x2);
    const double offset = y1 - scale * x1;
    // Two equal converted values would map every sample to one.
    if (!kymora::is_usable_conversion(scale, offset)) return std::nullopt;

    calc::UnitsDescription units;
    units.raw_unit = texts.raw_unit;
    units.raw_prefix = texts.raw_prefix;
    units.converted_unit = texts.converted_unit;
    units.converted_prefix = texts.converted_prefix;
    units.scale = scale;
    units.offset = offset;
    units.conversion_set = true;
    units.points = {texts.raw[0], texts.raw[1], texts.converted[0], texts.converted[1]};
    return units;
}

}  // namespace kymora::framework
