#pragma once

// The pressure, phase and magnitude-admittance calibrators: a two-point calibration the user
// entered, turned into host units for one channel. They differ only in their model, its ids
// and the calibrated unit.

#include <memory>

#include "calibration/calibrator_base.h"

namespace Tavrin {

class Model;

// The ids a two-point calibrator reads from its model.
struct TwoPointCalibratorIds {
    std::int32_t kind;
    std::int32_t raw1, calibrated1, raw2, calibrated2, applied;
};

class TwoPointCalibrator : public CalibratorBase {
public:
    bool Calibrate(LONG channel, IUnknown** units) override;
    bool IsCalibrated() override;
    std::vector<std::int32_t> StepKinds() const override { return {m_ids.kind}; }
    // The channel's recorded unit: every workflow state applies the step.
    std::optional<VSK::PrefixedUnit> GetStepInputUnit(LONG channel, std::int32_t kind) override;

protected:
    TwoPointCalibrator(TavrinDocument& document, const TwoPointCalibratorIds& ids);

    // The calibrated values as the host takes them, in the calibrated unit.
    virtual double CalibratedValue(double stored) { return stored; }
    std::shared_ptr<Model>* HeldModel(std::int32_t kind) override;

    Model& CalibrationModel() const { return *m_model; }

private:
    const TwoPointCalibratorIds m_ids;
    std::shared_ptr<Model> m_model;
};

class PressureCalibrator final : public TwoPointCalibrator {
public:
    explicit PressureCalibrator(TavrinDocument& document);
    // mmHg.
    VSK::PrefixedUnit GetUnits(LONG channel) override;
};

class PhaseCalibrator final : public TwoPointCalibrator {
public:
    explicit PhaseCalibrator(TavrinDocument& document);
    // Degrees.
    VSK::PrefixedUnit GetUnits(LONG channel) override;
};

class MagnitudeAdmittanceCalibrator final : public TwoPointCalibrator {
public:
    explicit MagnitudeAdmittanceCalibrator(TavrinDocument& document);
    // The unit the values were entered in, while an applied calibration of workflow type 4, 5
    // or 6 is in force; else mS.
    VSK::PrefixedUnit GetUnits(LONG channel) override;

protected:
    // The stored values are in base units; the host takes them in the entered unit.
    double CalibratedValue(double stored) override;
};

}  // namespace Tavrin
