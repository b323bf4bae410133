#pragma once

// Step 3, the two-point conductance calibration: two values sampled from the volume channel (in
// its recorded unit) and the known conductances they stand for, in mS or RVU, taken from the
// vazor's selection or typed, and "Apply conductance calibration". With the ZOZU control
// software installed the pane offers to start it.

#include <cstdint>

#include "workflow/steps/two_point_step.h"

namespace Tavrin {

class ConductanceStep final : public TwoPointStep<ConductanceStep, 3> {
public:
    // Without the control software, 142.
    enum { IDD = 136 };
    static constexpr std::int32_t ModelKind = 3;
    // The known conductances' unit: its list, the label beside the second, its setting.
    static constexpr int UnitCombo = 1106;
    static constexpr int SecondKnownUnit = 1084;
    static constexpr std::int32_t UnitId = 13;

    using TwoPointStep::TwoPointStep;

    // The known conductances: 1107 and 1108, settings 9 and 11.
    static const TwoPointTable& Table();
};

}  // namespace Tavrin
