#pragma once

// The shape of the two-point calibrations (pressure, conductance, volume, phase and magnitude
// admittance): two points {base value, converted value}, blank until filled in, and whether
// the calibration is applied. Each observes the set-up, and forgets that it was applied when
// the channel it calibrates changes.

#include <utility>

#include "calibration/calibration_status.h"
#include "document/models/model_base.h"
#include "document/models/model_record_io.h"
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

// What the checks of a kind say, and the set-up channel the calibration is of.
struct TwoPointTexts {
    UINT notANumberCaption;
    UINT baseTemplate;       // %1: "first" or "second"
    UINT convertedTemplate;  // %1: "first" or "second"
    UINT baseEqual;
    UINT convertedEqual;
    ApplyTexts apply;
    std::int32_t channelId;
};

struct TwoPointValues {
    double firstBase = NoValueNaN;
    double firstConverted = NoValueNaN;
    double secondBase = NoValueNaN;
    double secondConverted = NoValueNaN;
    bool applied = false;
};

// The order of a kind's record: the two points then the flag, or (volume) the flag, the two
// base values, then the two converted values.
enum class TwoPointLayout { PointsThenFlag, FlagThenBasesThenConverted };

IdStringPair ValidateTwoPoint(const TwoPointValues& values, const TwoPointTexts& texts);
void ReadTwoPoint(RecordReader& in, TwoPointLayout layout, TwoPointValues& values);
void WriteTwoPoint(RecordWriter& out, TwoPointLayout layout, const TwoPointValues& values);

template <std::int32_t N>
class TwoPointCalib : public ModelBase<N> {
public:
    bool LoadState(VSK::BinIStream& stream, std::int32_t) override
    {
        TwoPointValues read = m_values;
        VSK::PrefixedUnit unit;
        RecordReader in(stream);
        ReadTwoPoint(in, m_layout, read);
        if (m_unit != nullptr) in.Read(unit);
        if (!in.Good()) return false;
        m_values = read;
        if (m_unit != nullptr) *m_unit = unit;
        return true;
    }
    void SaveState(VSK::BinOStream& stream) override
    {
        RecordWriter out(stream);
        WriteTwoPoint(out, m_layout, m_values);
        if (m_unit != nullptr) out.Write(*m_unit);
    }

    IdStringPair GetValidationStatus() override { return ValidateTwoPoint(m_values, m_texts); }
    IdStringPair GetApplyStatus() override
    {
        return CalibrationApplyStatus(this->GetGeneralBoolSetting34() && this->QueryModelStatus(1),
                                      m_texts.apply.prerequisite, GetValuesApplyStatus(), m_values.applied);
    }
    IdStringPair GetValuesApplyStatus() override
    {
        const TwoPointValues& v = m_values;
        return FillInStatus(AnyNaN({v.firstBase, v.firstConverted, v.secondBase, v.secondConverted}),
                            m_texts.apply.fillIn);
    }
    void OnModelChanged(Model*, const SettingIdSet& changed) override
    {
        if (changed.test(static_cast<std::size_t>(m_texts.channelId)))
            ClearFlag(*this, m_appliedId);
    }

protected:
    TwoPointCalib(TavrinDocument* owner, const TwoPointIds& ids, const TwoPointTexts& texts,
                  TwoPointLayout layout = TwoPointLayout::PointsThenFlag)
        : ModelBase<N>(owner), m_texts(texts), m_layout(layout), m_appliedId(ids.applied)
    {
        this->ObserveModel(1);
        using enum SettingType;
        this->template RegisterSetting<Double>(ids.firstBase, m_values.firstBase);
        this->template RegisterSetting<Double>(ids.firstConverted, m_values.firstConverted);
        this->template RegisterSetting<Double>(ids.secondBase, m_values.secondBase);
        this->template RegisterSetting<Double>(ids.secondConverted, m_values.secondConverted);
        this->template RegisterSetting<Bool>(ids.applied, m_values.applied);
        this->DeclareAppliedFlag(ids.applied);
    }

    // The unit of the converted values, stored after the points, and the units it may be;
    // none by default.
    void HoldUnit(std::int32_t unitId, VSK::PrefixedUnit& unit, UnitList units)
    {
        m_unit = &unit;
        this->template RegisterSetting<SettingType::Unit>(unitId, unit);
        this->DeclareLimit(unitId, std::move(units));
    }

private:
    const TwoPointTexts& m_texts;
    const TwoPointLayout m_layout;
    const std::int32_t m_appliedId;
    TwoPointValues m_values;
    VSK::PrefixedUnit* m_unit = nullptr;
};

// A two-point calibration whose converted values carry a unit of their own: the default, one
// of the units its steps offer.
template <std::int32_t N>
class TwoPointCalibWithUnit : public TwoPointCalib<N> {
protected:
    TwoPointCalibWithUnit(TavrinDocument* owner, const TwoPointIds& ids,
                          const TwoPointTexts& texts, std::int32_t unitId, VSK::PrefixedUnit unit,
                          UnitList units, TwoPointLayout layout = TwoPointLayout::PointsThenFlag)
        : TwoPointCalib<N>(owner, ids, texts, layout), m_unit(std::move(unit))
    {
        this->HoldUnit(unitId, m_unit, std::move(units));
    }

private:
    VSK::PrefixedUnit m_unit;
};

}  // namespace Tavrin::Models
