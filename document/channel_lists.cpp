#include "document/channel_lists.h"

#include "calibration/calibrator_host.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/host_view_interfaces.h"
#include "host/tavrin_document.h"

namespace Tavrin {

void GetChannelTitleList(TavrinDocument& document, std::vector<VSK::String>& titles)
{
    titles.clear();
    const auto data = MOX::Query<IDataDocument>(document.HostDocument(), IID_IDataDocument);
    if (!data) return;
    const LONG count = document.GetChannelCount();
    for (LONG channel = 0; channel < count; ++channel) {
        VSK::String title;
        data->GetChannelTitle(channel, 0, VSK::StringOutParam(title));
        titles.push_back(title);
    }
}

VSK::PrefixedUnit GetChannelUnits(TavrinDocument& document, LONG channel, int flag)
{
    const ComPtr<IHostChannelObject> object = document.GetChannelUnits(channel);
    ComPtr<IUnknown> units;
    if (!object || FAILED(object->GetUnits(units.ReleaseAndGetAddressOf()))) return VSK::PrefixedUnit();
    const std::optional<UnitsQuery> query = QueryUnits(units.Get());
    if (!query) return VSK::PrefixedUnit();
    if (flag == 1 && query->HasConversion())
        return VSK::PrefixedUnit(query->convertedUnit, static_cast<int>(query->conversion.prefixIndex));
    return query->RawPrefixedUnit();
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

}  // namespace Tavrin
