/*
 * Reads the set-up model and the host document on demand and turns what they hold into channel
 * numbers, the analysis region, units and state flags. Unit lookup and calibration in both
 * directions go through GetChannelUnits, which takes its record from the region's start, or record
 * 0 until an analysis is set up. Host interfaces are queried afresh on each call; without one the
 * caller gets null, false, an empty unit or an unchanged value.
 */
#include <cmath>

#include "document/models/model.h"
#include "document/models/model_factory.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/tavrin_document.h"
#include "kymora/services/document_calc.h"

namespace Tavrin {
namespace {

// Ids under which the set-up model stores the channel numbers, not channel numbers themselves.
constexpr std::int32_t PhaseChannelId = 76;
constexpr std::int32_t MagnitudeChannelId = 82;

}  // namespace

bool TavrinDocument::ResetModelsToDefaults()
{
    for (const auto& [kind, model] : m_models) {
        const std::shared_ptr<Model> fresh = AdoptModel(CreateModel(kind, this));
        if (!fresh) continue;
        // Copying into the existing object instead of replacing it leaves m_models unaltered
        // during the iteration and keeps shared pointers to the model valid.
        model->CopyFrom(fresh.get());
        model->Commit();
    }
    return true;
}

LONG TavrinDocument::GetPressureChannel() const
{
    return ChannelSetting(FindSetupModel().get(), PressureChannelId);
}

LONG TavrinDocument::GetVolumeChannel() const { return ChannelSetting(FindSetupModel().get(), VolumeChannelId); }

LONG TavrinDocument::GetPhaseChannel() const { return ChannelSetting(FindSetupModel().get(), PhaseChannelId); }

LONG TavrinDocument::GetMagnitudeChannel() const
{
    return ChannelSetting(FindSetupModel().get(), MagnitudeChannelId);
}

// The outputs are filled whatever the return value, which alone tells whether an analysis is set
// up; null skips an output.
bool TavrinDocument::GetAnalysisRegion(WordPair* start, WordPair* end, bool* wholeChannel) const
{
    Model* setup = FindSetupModel().get();
    if (start != nullptr) *start = WordPairSetting(setup, RegionStartId);
    if (end != nullptr) *end = WordPairSetting(setup, RegionEndId);
    if (wholeChannel != nullptr) *wholeChannel = EnumSetting(setup, RegionId) == WholeChannel;
    return BoolSetting(setup, AnalysisSetUpId);
}

ComPtr<IHostChannelObject> TavrinDocument::GetChannelUnits(LONG channel)
{
    WordPair start;
    const LONG record = GetAnalysisRegion(&start, nullptr, nullptr) ? start.second : 0;
    const auto data = MOX::Query<IDataDocument>(HostDocument(), IID_IDataDocument);
    LONG records = 0;
    if (!data || channel < 0 || FAILED(data->GetRecordCount(&records)) || record < 0 || record >= records)
        return nullptr;
    ComPtr<IUnknown> object;
    if (FAILED(data->GetRangeObject(ChannelObjectCode, record, channel, object.ReleaseAndGetAddressOf())))
        return nullptr;
    return MOX::Query<IHostChannelObject>(object.Get(), IID_IHostChannelObject);
}

void TavrinDocument::ToCalibratedValue(LONG channel, double& value)
{
    double scale = 1.0;
    double offset = 0.0;
    if (const ComPtr<IHostChannelObject> units = GetChannelUnits(channel)) units->GetScaleOffset(&scale, &offset);
    // With scale 2 and offset 3, a stored 5 becomes (5 + 3) * 2 = 16; without a channel object the
    // defaults 1 and 0 change nothing.
    value = (value + offset) * scale;
}

void TavrinDocument::FromCalibratedValue(LONG channel, double& value)
{
    const ComPtr<IHostChannelObject> units = GetChannelUnits(channel);
    double scale = 1.0;
    double offset = 0.0;
    if (!units || FAILED(units->GetScaleOffset(&scale, &offset))) return;
    // Undoes ToCalibratedValue in reverse order: 16 / 2 - 3 = 5. A zero or NaN scale cannot be
    // divided out, so the result is then 0 instead of infinity or NaN.
    value = scale == 0.0 || std::isnan(scale) ? 0.0 : value / scale - offset;
}

VSK::PrefixedUnit TavrinDocument::GetChannelUnit(LONG channel)
{
    const ComPtr<IHostChannelObject> object = GetChannelUnits(channel);
    ComPtr<IUnknown> units;
    BSTR text = nullptr;
    if (!object || FAILED(object->GetUnits(units.ReleaseAndGetAddressOf())) ||
        FAILED(object->GetUnitText(units.Get(), 1, &text)))
        return VSK::PrefixedUnit();
    // A null BSTR means an empty string, but std::wstring cannot be built from a null pointer.
    VSK::PrefixedUnit unit(text != nullptr ? std::wstring(text) : std::wstring());
    SysFreeString(text);
    return unit;
}

bool TavrinDocument::IsHostBusy() const
{
    WORD busy = 0;
    const auto sampling = MOX::Query<IHostSampling>(HostDocument(), IID_IHostSampling);
    return sampling && SUCCEEDED(sampling->GetBusyState(0, &busy)) && busy != 0;
}

bool TavrinDocument::IsSampling() const
{
    LONG state = 0;
    const auto sampling = MOX::Query<IHostSampling>(HostDocument(), IID_IHostSampling);
    return sampling && SUCCEEDED(sampling->GetSamplingState(0, -1, &state)) && state != 0;
}

void TavrinDocument::RefreshHostViews()
{
    if (const auto data = MOX::Query<IDataDocument>(HostDocument(), IID_IDataDocument)) data->UpdateViews(0);
}

HWND TavrinDocument::MainWindow() const
{
    HWND window = nullptr;
    if (const auto windows = MOX::Query<IMOXWindowService>(HostDocument(), IID_IMOXWindowService))
        windows->GetWindowHandle(&window);
    return window;
}

}  // namespace Tavrin
