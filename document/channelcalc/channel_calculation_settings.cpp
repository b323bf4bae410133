/*
 * Stores the settings as a short binary record and copies them between objects. Save and Load must
 * keep the same order: version, calcIndex, bottom and top, four values of 4 bytes each, 16 in all.
 * The other fields are not stored, so Load leaves them as they were.
 */
#include "document/channelcalc/channel_calculation_settings.h"

#include "host/message_class_guids.h"
#include "host/message_ids.h"

namespace Tavrin {
namespace {

constexpr ULONG SettingsVersion = 1;
// Written by a newer version.
constexpr HRESULT NewerVersion = static_cast<HRESULT>(0xA0048205);

}  // namespace

HRESULT TavrinChannelCalculationSettings::Load(IBinInStream* stream)
{
    if (stream == nullptr)
        return E_POINTER;
    ULONG version = 0;
    HRESULT result = stream->ReadULong(&version);
    if (FAILED(result))
        return result;
    // Lower versions, 0 included, pass and are read with the same layout.
    if (version > SettingsVersion)
        return NewerVersion;
    ULONG index = 0;
    float bottom = rangeBottom, top = rangeTop;
    result = stream->ReadULong(&index);
    if (SUCCEEDED(result))
        result = stream->ReadFloat(&bottom);
    if (SUCCEEDED(result))
        result = stream->ReadFloat(&top);
    // A record cut short takes nothing.
    if (FAILED(result))
        return result;
    // The index travels as unsigned and returns unchanged: -1 is written as 0xFFFFFFFF and becomes
    // -1 again here.
    calcIndex = static_cast<std::int32_t>(index);
    rangeBottom = bottom;
    rangeTop = top;
    return result;
}

HRESULT TavrinChannelCalculationSettings::Save(IBinOutStream* stream)
{
    if (stream == nullptr)
        return E_POINTER;
    HRESULT result = stream->WriteULong(SettingsVersion);
    // Each write runs only if the one before succeeded, so the first failure is the result
    // returned.
    if (SUCCEEDED(result))
        result = stream->WriteULong(static_cast<ULONG>(calcIndex));
    if (SUCCEEDED(result))
        result = stream->WriteFloat(rangeBottom);
    if (SUCCEEDED(result))
        result = stream->WriteFloat(rangeTop);
    return result;
}

HRESULT TavrinChannelCalculationSettings::GetTypeId(ULONG* typeId)
{
    if (typeId == nullptr)
        return E_POINTER;
    MsgIdClass<&HostMsgGUID_C9C5B31B, 1>::GetMsgId(typeId);
    return S_OK;
}

// Leaves `owner` alone, unlike the copy constructor: the object taking over the settings still
// belongs to its own owner.
void TavrinChannelCalculationSettings::CopyFrom(const TavrinChannelCalculationSettings& other)
{
    autoScale = other.autoScale;
    unit = other.unit;
    loopSource = other.loopSource;
    pvaSource = other.pvaSource;
    loopSourceName = other.loopSourceName;
    pvaSourceName = other.pvaSourceName;
    calcIndex = other.calcIndex;
    rangeBottom = other.rangeBottom;
    rangeTop = other.rangeTop;
    decimalPlaces = other.decimalPlaces;
}

// Sets only the parameter and its sources; the range, unit, auto scale and decimal places stay as
// they are.
void TavrinChannelCalculationSettings::Assign(std::int32_t parameter, const CalcChannelRef& loops,
                                              const CalcChannelRef& areas, const VSK::String& loopsTitle,
                                              const VSK::String& areasTitle)
{
    calcIndex = parameter;
    loopSource = loops;
    pvaSource = areas;
    loopSourceName = loopsTitle;
    pvaSourceName = areasTitle;
}

}  // namespace Tavrin
