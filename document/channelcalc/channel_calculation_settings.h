#pragma once

// The settings of the channel calculation "Tavrin": which parameter the channel shows (its
// Calc Index) and the scale its values are stored in. Only the Calc Index and the range are
// kept with the host document: a 16-byte record of version 1.

#include <cstdint>

#include "host/simple_unknown.h"
#include "foundation/si_prefix.h"
#include "foundation/wide_string.h"
#include "kymora/services/channel_calc.h"

template <>
struct InterfaceId<IPersistObject> {
    static constexpr const IID& iid = IID_IPersistObject;
};

namespace Tavrin {

class TavrinChannelCalculationSettings final : public SimpleUnknownImp1<IPersistObject, 1> {
public:
    explicit TavrinChannelCalculationSettings(std::int32_t owner) : owner(owner) {}
    // Every field, with a count of its own.
    TavrinChannelCalculationSettings(const TavrinChannelCalculationSettings&) = default;

    // Version, Calc Index, range bottom, range top; a version above 1 is refused (0xA0048205)
    // and nothing more is read. The last read's result.
    HRESULT Load(IBinInStream* stream) override;
    HRESULT Save(IBinOutStream* stream) override;
    HRESULT GetTypeId(ULONG* typeId) override;

    // Copies what a calculation takes over from another settings object.
    void CopyFrom(const TavrinChannelCalculationSettings& other);
    // The parameter the channel shows, with the loop data's two source channels and titles.
    void Assign(std::int32_t parameter, const CalcChannelRef& loops, const CalcChannelRef& areas,
                const VSK::String& loopsTitle, const VSK::String& areasTitle);

    bool autoScale = true;
    VSK::PrefixedUnit unit;
    std::int32_t owner;
    CalcChannelRef loopSource;
    CalcChannelRef pvaSource;
    VSK::String loopSourceName;
    VSK::String pvaSourceName;
    std::int32_t calcIndex = 1;
    float rangeBottom = -1.0f;
    float rangeTop = 1.0f;
    float decimalPlaces = 4.0f;

private:
    ~TavrinChannelCalculationSettings() override = default;
};

}  // namespace Tavrin
