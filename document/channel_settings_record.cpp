/*
 * Flattens a host units object into a record that can be kept without it, and builds the text for
 * a change of units. The first query decides whether there is anything to record; the conversion
 * kind and the point texts are optional extras. Fields that are not assigned keep the defaults of
 * the record.
 */
#include "document/channel_settings_record.h"

#include <sstream>

#include "calibration/calibrator_host.h"
#include "foundation/si_prefix.h"

namespace Tavrin {

ChannelSettingsRecord ChannelSettingsRecord::Of(IUnknown* units)
{
    ChannelSettingsRecord record;
    const std::optional<UnitsQuery> query = QueryUnits(units);
    if (!query) return record;
    record.inner.words[0] = query->raw.prefixIndex;
    record.inner.unit = VSK::String(query->rawUnit);
    record.inner.prefix = query->RawPrefixedUnit().GetPrefix();
    // Built whether or not a conversion is set; flags[0] tells a reader whether it applies.
    const VSK::PrefixedUnit shown(query->convertedUnit, static_cast<int>(query->conversion.prefixIndex));
    record.middle.scale = query->conversion.scale;
    record.middle.offset = query->conversion.offset;
    record.middle.words[0] = query->conversion.prefixIndex;
    record.middle.flags[0] = query->HasConversion() ? -1 : 0;
    record.middle.kind = QueryConversionKind(units).value_or(0);
    record.middle.unit = VSK::String(query->convertedUnit);
    record.middle.prefix = shown.GetPrefix();
    // All or nothing: any count but 4 leaves every point text empty, and the check keeps the loop
    // within both arrays.
    if (const std::optional<PointTexts> points = QueryPointTexts(units); points && points->texts.size() == 4)
        for (std::size_t i = 0; i < 4; ++i) record.outer.points[i] = VSK::String(points->texts[i]);
    return record;
}

VSK::String BuildUnitsText(const VSK::String& a, const VSK::String& b, const VSK::String& c, const VSK::String& d,
                           const VSK::String& e)
{
    std::wostringstream text;
    text << a.CStr() << L"->" << b.CStr() << L";" << c.CStr() << L"->" << d.CStr() << L" " << e.CStr();
    return VSK::String(text.str());
}

}  // namespace Tavrin
