#pragma once

// Step 9, "Volume calibration" with the ZOZU control software: two signal values of the volume
// channel, sampled from selections or typed, and the known volumes they stand for make the
// channel's two-point volume calibration. Without a selection the document is asked all the
// same, after the balloon.

#include <cstdint>

#include "workflow/steps/two_point_step.h"

namespace Tavrin {

class VolumeZOZUStep final : public TwoPointStep<VolumeZOZUStep, 9> {
public:
    // With the ZOZU control software installed; without it, 145.
    enum { IDD = 133 };
    static constexpr int WithoutSoftwareIDD = 145;
    static constexpr std::int32_t ModelKind = 11;
    // Controls.
    static constexpr int Instructions = TwoPoint::SoftwareText;
    static constexpr int LaunchButton = TwoPoint::LaunchButton;
    static constexpr int FirstSampleButton = TwoPoint::FirstSampleButton;
    static constexpr int FirstValueEdit = TwoPoint::FirstSampled;
    static constexpr int FirstValueUnit = TwoPoint::FirstUnit;
    static constexpr int FirstVolumeEdit = 1127;
    static constexpr int VolumeUnitCombo = 1106;
    static constexpr int SecondSampleButton = TwoPoint::SecondSampleButton;
    static constexpr int SecondValueEdit = TwoPoint::SecondSampled;
    static constexpr int SecondVolumeEdit = 1128;
    static constexpr int SecondVolumeUnit = 1084;
    // Settings of the volume model.
    static constexpr std::int32_t VolumeUnitId = 49;
    static constexpr std::int32_t FirstValueId = 50;
    static constexpr std::int32_t SecondValueId = 51;
    static constexpr std::int32_t FirstVolumeId = 52;
    static constexpr std::int32_t SecondVolumeId = 53;
    static constexpr std::int32_t AppliedId = 54;

    using TwoPointStep::TwoPointStep;

    static const TwoPointTable& Table();
};

}  // namespace Tavrin
