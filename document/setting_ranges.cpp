#include "document/setting_ranges.h"

#include "document/setting_ids.h"
#include "host/host_calls.h"
#include "host/tavrin_document.h"
#include "settings/analysis_settings.h"

namespace Tavrin {
namespace {

constexpr UINT OutOfRangeTitle = 22911;
constexpr UINT NegativePositionText = 22980;

// The pressure channel's unit as the host tells it, with no prefix as the host gives only
// text; an unset channel is the first, as the settings dialog shows it.
VSK::PrefixedUnit PressureUnit(ModelBaseNoTpl& model)
{
    VSK::String text(L"V");
    std::int32_t* set = nullptr;
    model.GetIntSetting(PressureChannelId, &set);
    const std::int32_t channel = set != nullptr && *set != NoChannel ? *set : 0;
    if (TavrinDocument* owner = model.GetOwner())
        GetChannelUnitString(owner->HostDocument(), owner->VazorDocument(), channel, &text, 1);
    return VSK::PrefixedUnit(text.CStr());
}

}  // namespace

std::optional<IdStringPair> SettingOutOfRange(ModelBaseNoTpl& model, std::int32_t id, double value)
{
    if (id == PeakHeightId && !AnalysisSettings::IsPeakHeightInRange(value))
        return AnalysisSettings::PeakHeightOutOfRange(PressureUnit(model));
    if (id == MinimumPeriodId && !AnalysisSettings::IsMinimumPeriodInRange(value))
        return AnalysisSettings::MinimumPeriodOutOfRange();
    return std::nullopt;
}

std::optional<IdStringPair> SettingOutOfRange(ModelBaseNoTpl&, std::int32_t id, const WordPair& value)
{
    if ((id == RegionStartId || id == RegionEndId) && (value.first < 0 || value.second < 0))
        return IdStringPair(OutOfRangeTitle, NegativePositionText);
    return std::nullopt;
}

std::optional<StoredSettingOutOfRange> FirstSettingOutOfRange(ModelBaseNoTpl& model)
{
    for (const std::int32_t id : {PeakHeightId, MinimumPeriodId}) {
        double* value = nullptr;
        model.GetDoubleSetting(id, &value);
        if (value == nullptr) continue;
        if (auto why = SettingOutOfRange(model, id, *value)) return StoredSettingOutOfRange{id, std::move(*why)};
    }
    for (const std::int32_t id : {RegionStartId, RegionEndId}) {
        WordPair* value = nullptr;
        model.GetWordPairSetting(id, &value);
        if (value == nullptr) continue;
        if (auto why = SettingOutOfRange(model, id, *value)) return StoredSettingOutOfRange{id, std::move(*why)};
    }
    return std::nullopt;
}

}  // namespace Tavrin
