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
    enum { IDD = 136 };
    static constexpr int PlainDialog = 142;
    static constexpr std::int32_t ModelKind = 3;
    static constexpr int FirstKnown = 1107;
    static constexpr int SecondKnown = 1108;
    static constexpr int UnitCombo = 1106;
    static constexpr int SecondKnownUnit = 1084;
    static constexpr std::int32_t FirstSampledId = 8;
    static constexpr std::int32_t FirstKnownId = 9;
    static constexpr std::int32_t SecondSampledId = 10;
    static constexpr std::int32_t SecondKnownId = 11;
    static constexpr std::int32_t DoneId = 12;
    static constexpr std::int32_t UnitId = 13;

    using TwoPointStep::TwoPointStep;

    static const TwoPointTable& Table();
};

}  // namespace Tavrin
