#pragma once

// "PSineFit": a value stream of the pressure channel transformed beat by beat, between
// consecutive end-diastolic events, into the curve of the pressure sine fit its output type
// names.

#include "analysis/inter_event_data_enum.h"

#include <cstdint>

namespace Tavrin {

class PSineFitEnum : public InterEventEnums::InterEventDataEnumBase {
public:
    PSineFitEnum(ICalcEnumClass2* calcClass, ULONG context);
    PSineFitEnum(const PSineFitEnum& other) = default;

    // The text's one number is the output type; 4 when it holds none.
    HRESULT LoadSettings(IVSKString* text, ULONG* kind) override;
    HRESULT Clone(IUnknown* outer, IUnknown** copy) override;
    using InterEventEnums::InterEventDataEnumBase::Clone;

protected:
    ~PSineFitEnum() override = default;

    void TransformInterval(const std::vector<float>& samples, std::vector<float>& output) override;

private:
    std::int32_t outputType_ = 4;
};

}  // namespace Tavrin
