#pragma once

// The settings the dual-channel conductance step edits, in the models that hold them: the
// pressure calibration (kind 2), the conductance calibration (3), the phase calibration (15)
// and the set-up (1); an accessor of another kind reaches the step's own model (18). Each setter
// writes by its model's rule (nothing when the setting is locked, no change when the value is
// equal) and, when the model took it, records the setting's id in setting 94 of the step's own
// model, so that the step's own notification names it; it answers false when either write was
// refused.

#include <cstdint>
#include <memory>

#include "foundation/si_prefix.h"

namespace Tavrin {

class Model;
class ModelBaseNoTpl;
class TavrinDocument;

class DuoConductanceSettingAccessors {
public:
    // Takes the document's models of the five kinds, made when absent.
    explicit DuoConductanceSettingAccessors(TavrinDocument& document);

    // The model an accessor of `kind` reaches; null when the document has none.
    ModelBaseNoTpl* ModelOf(std::int32_t kind) const;

    double GetPressureLowSampled() const { return GetDouble(2, 3); }
    bool SetPressureLowSampled(double value) { return SetDouble(2, 3, value); }
    double GetPressureLowKnown() const { return GetDouble(2, 4); }
    bool SetPressureLowKnown(double value) { return SetDouble(2, 4, value); }
    double GetPressureHighSampled() const { return GetDouble(2, 5); }
    bool SetPressureHighSampled(double value) { return SetDouble(2, 5, value); }
    double GetPressureHighKnown() const { return GetDouble(2, 6); }
    bool SetPressureHighKnown(double value) { return SetDouble(2, 6, value); }
    bool GetPressureApplied() const { return GetBool(2, 7); }
    bool SetPressureApplied(bool value) { return SetBool(2, 7, value); }

    double GetMagnitudeLowSampled() const { return GetDouble(3, 8); }
    bool SetMagnitudeLowSampled(double value) { return SetDouble(3, 8, value); }
    double GetMagnitudeLowKnown() const { return GetDouble(3, 9); }
    bool SetMagnitudeLowKnown(double value) { return SetDouble(3, 9, value); }
    double GetMagnitudeHighSampled() const { return GetDouble(3, 10); }
    bool SetMagnitudeHighSampled(double value) { return SetDouble(3, 10, value); }
    double GetMagnitudeHighKnown() const { return GetDouble(3, 11); }
    bool SetMagnitudeHighKnown(double value) { return SetDouble(3, 11, value); }
    bool GetMagnitudeApplied() const { return GetBool(3, 12); }
    bool SetMagnitudeApplied(bool value) { return SetBool(3, 12, value); }
    VSK::PrefixedUnit GetKnownMagnitudeUnit() const;
    bool SetKnownMagnitudeUnit(const VSK::PrefixedUnit& unit);

    double GetPhaseLowSampled() const { return GetDouble(15, 77); }
    bool SetPhaseLowSampled(double value) { return SetDouble(15, 77, value); }
    double GetPhaseLowKnown() const { return GetDouble(15, 78); }
    bool SetPhaseLowKnown(double value) { return SetDouble(15, 78, value); }
    double GetPhaseHighSampled() const { return GetDouble(15, 79); }
    bool SetPhaseHighSampled(double value) { return SetDouble(15, 79, value); }
    double GetPhaseHighKnown() const { return GetDouble(15, 80); }
    bool SetPhaseHighKnown(double value) { return SetDouble(15, 80, value); }
    bool GetPhaseApplied() const { return GetBool(15, 81); }
    bool SetPhaseApplied(bool value) { return SetBool(15, 81, value); }

    std::int32_t GetCatheterType() const;
    bool SetCatheterType(std::int32_t catheter);

private:
    double GetDouble(std::int32_t kind, std::int32_t id) const;
    bool SetDouble(std::int32_t kind, std::int32_t id, double value);
    bool GetBool(std::int32_t kind, std::int32_t id) const;
    bool SetBool(std::int32_t kind, std::int32_t id, bool value);
    // The id recorded in setting 94 of the own model after the model of `kind` took a value.
    bool Record(bool taken, std::int32_t id);

    std::shared_ptr<Model> m_setup;
    std::shared_ptr<Model> m_pressure;
    std::shared_ptr<Model> m_conductance;
    std::shared_ptr<Model> m_phase;
    std::shared_ptr<Model> m_own;
};

}  // namespace Tavrin
