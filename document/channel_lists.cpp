/*
 * Looks up channel titles and units in the host document at each call and keeps nothing between
 * calls. The unit functions differ in how they find the channel object, but all of them end in
 * UnitsOf, which picks the raw or the converted unit. A missing object or a failed query gives an
 * empty unit, not an error. ScaleByUnitPrefixes is plain arithmetic and needs no document.
 */
#include "document/channel_lists.h"

#include "calibration/calibrator_host.h"
#include "document/unit_prefix_scale.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/host_view_interfaces.h"
#include "host/tavrin_document.h"

namespace Tavrin {

void GetChannelTitleList(TavrinDocument& document, std::vector<VSK::String>& titles)
{
    // Cleared before the query, so a document without the interface leaves an empty list and not
    // the previous titles.
    titles.clear();
    const auto data = MOX::Query<IDataDocument>(document.HostDocument(), IID_IDataDocument);
    if (!data) return;
    const LONG count = document.GetChannelCount();
    for (LONG channel = 0; channel < count; ++channel) {
        VSK::String title;
        data->GetChannelTitle(channel, 0, VSK::StringOutParam(title));
        // Added whatever the host answered, so that a title's index is always its channel number.
        titles.push_back(title);
    }
}

namespace {

VSK::PrefixedUnit UnitsOf(const ComPtr<IHostChannelObject>& object, int flag)
{
    ComPtr<IUnknown> units;
    if (!object || FAILED(object->GetUnits(units.ReleaseAndGetAddressOf()))) return VSK::PrefixedUnit();
    const std::optional<UnitsQuery> query = QueryUnits(units.Get());
    if (!query) return VSK::PrefixedUnit();
    // Both conditions are needed: flag 1 without a conversion falls through to the raw unit, as
    // does any other flag.
    if (flag == 1 && query->HasConversion())
        return VSK::PrefixedUnit(query->convertedUnit, static_cast<int>(query->conversion.prefixIndex));
    return query->RawPrefixedUnit();
}

}  // namespace

VSK::PrefixedUnit GetChannelUnits(TavrinDocument& document, LONG channel, int flag)
{
    return UnitsOf(document.GetChannelUnits(channel), flag);
}

VSK::PrefixedUnit GetRecordChannelUnits(TavrinDocument& document, LONG record, LONG channel, int flag)
{
    const auto data = MOX::Query<IDataDocument>(document.HostDocument(), IID_IDataDocument);
    ComPtr<IUnknown> object;
    if (!data || FAILED(data->GetRangeObject(ChannelObjectCode, record, channel, object.ReleaseAndGetAddressOf())))
        return VSK::PrefixedUnit();
    return UnitsOf(MOX::Query<IHostChannelObject>(object.Get(), IID_IHostChannelObject), flag);
}

VSK::PrefixedUnit GetPressureChannelUnits(TavrinDocument& document, int flag)
{
    return GetChannelUnits(document, document.GetPressureChannel(), flag);
}

VSK::PrefixedUnit GetVolumeChannelUnits(TavrinDocument& document, int flag)
{
    return GetChannelUnits(document, document.GetVolumeChannel(), flag);
}

VSK::PrefixedUnit GetSetupChannelUnits76(TavrinDocument& document, int flag)
{
    return GetChannelUnits(document, document.GetPhaseChannel(), flag);
}

VSK::PrefixedUnit GetSetupChannelUnits82(TavrinDocument& document, int flag)
{
    return GetChannelUnits(document, document.GetMagnitudeChannel(), flag);
}

ScaledValue ScaleByUnitPrefixes(const ScaledValue& value, int p, int q)
{
    const double from = UnitPrefixScale(q);
    const double to = UnitPrefixScale(p);
    // With value 5, divisor 2, scale 4, from 1000 and to 1 this gives 5 / 2 * 4 * 1000 / 1 =
    // 10000, returned as {10000, 1, 1000}. Dividing that by its divisor and multiplying by its
    // scale gives 10 again, the same as for the input.
    return {value.value / value.divisor * value.scale * from / to, to, from};
}

}  // namespace Tavrin
