#pragma once

// The shape of the two-point calibrations (pressure, conductance, volume, phase and magnitude
// admittance): two points {base value, converted value}, blank until filled in, and whether
// the calibration is applied. Each observes the set-up.

#include "document/models/model_base.h"
#include "foundation/marker_nan.h"

namespace Tavrin::Models {

// The setting ids of a two-point calibration's fields.
struct TwoPointIds {
    std::int32_t firstBase;
    std::int32_t firstConverted;
    std::int32_t secondBase;
    std::int32_t secondConverted;
    std::int32_t applied;
};

template <std::int32_t N>
class TwoPointCalib : public ModelBase<N> {
protected:
    TwoPointCalib(TavrinDocument* owner, const TwoPointIds& ids) : ModelBase<N>(owner)
    {
        this->ObserveModel(1);
        this->template RegisterSetting<SettingType::Double>(ids.firstBase, m_firstBase);
        this->template RegisterSetting<SettingType::Double>(ids.firstConverted, m_firstConverted);
        this->template RegisterSetting<SettingType::Double>(ids.secondBase, m_secondBase);
        this->template RegisterSetting<SettingType::Double>(ids.secondConverted, m_secondConverted);
        this->template RegisterSetting<SettingType::Bool>(ids.applied, m_applied);
    }

    double m_firstBase = NoValueNaN;
    double m_firstConverted = NoValueNaN;
    double m_secondBase = NoValueNaN;
    double m_secondConverted = NoValueNaN;
    bool m_applied = false;
};

// A two-point calibration whose converted values carry a unit of their own.
template <std::int32_t N>
class TwoPointCalibWithUnit : public TwoPointCalib<N> {
protected:
    TwoPointCalibWithUnit(TavrinDocument* owner, const TwoPointIds& ids, std::int32_t unitId,
                          VSK::PrefixedUnit unit)
        : TwoPointCalib<N>(owner, ids), m_unit(std::move(unit))
    {
        this->template RegisterSetting<SettingType::Unit>(unitId, m_unit);
    }

    VSK::PrefixedUnit m_unit;
};

}  // namespace Tavrin::Models
