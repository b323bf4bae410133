#pragma once

// Step 2, the two-point pressure calibration: two values sampled from the pressure channel (in
// its recorded unit) and the known pressures in mmHg they stand for, taken from the vazor's
// selection or typed, and "Apply pressure calibration". With the ZOZU control software
// installed the pane offers to start it.

#include <cstdint>

#include "workflow/steps/two_point_step.h"

namespace Tavrin {

class PressureStep final : public TwoPointStep<PressureStep, 2> {
public:
    enum { IDD = 135 };
    static constexpr int PlainDialog = 144;
    static constexpr std::int32_t ModelKind = 2;
    static constexpr int FirstKnown = 1078;
    static constexpr int SecondKnown = 1080;
    static constexpr std::int32_t FirstSampledId = 3;
    static constexpr std::int32_t FirstKnownId = 4;
    static constexpr std::int32_t SecondSampledId = 5;
    static constexpr std::int32_t SecondKnownId = 6;
    static constexpr std::int32_t DoneId = 7;

    using TwoPointStep::TwoPointStep;

    // The known pressures as typed.
    static const TwoPointTable& Table();
};

}  // namespace Tavrin
