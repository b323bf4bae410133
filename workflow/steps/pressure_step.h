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
    // Without the control software, 144.
    enum { IDD = 135 };
    static constexpr std::int32_t ModelKind = 2;
    static constexpr std::int32_t DoneId = 7;

    using TwoPointStep::TwoPointStep;

    // The known pressures (1078, 1080; settings 4, 6) as typed.
    static const TwoPointTable& Table();
};

}  // namespace Tavrin
