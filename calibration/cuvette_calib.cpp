/*
 * Holds the settings of the cuvette calibration, a slope and an intercept with a unit, the wells'
 * values and their measurements, and judges whether they can be applied. The constructor registers
 * each value under a setting id and ties the range checks to the ids. State and setup are stored
 * separately: the measurements go with the setup, everything else with the state. The applied flag
 * depends on the models observed here, and OnModelChanged clears it when the basis of the
 * calibration may have changed.
 */
#include "calibration/cuvette_calib.h"

#include "calibration/calibration_status.h"
#include "calibration/unit_choice_lists.h"
#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "foundation/number_format.h"
#include "host/tavrin_document.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<CuvetteCalib> cuvetteCalibFactory;

constexpr std::int32_t CuvetteAppliedId = 17;
constexpr std::int32_t ConductanceAppliedId = 12;
constexpr UINT CantApplyCalibration = 410;
constexpr double Lowest = -100000.0;
constexpr double Highest = 100000.0;

// The slope and the intercept lie within ±100000, and the slope is not 0; a blank one passes,
// as every comparison with a NaN is false.
std::optional<IdStringPair> CuvetteLineOutOfRange(double value, UINT textTemplate)
{
    if (!(value < Lowest || value > Highest)) return std::nullopt;
    return OutOfRangeStatus(textTemplate, {Lowest, Highest});
}

// The range is tested first, so a slope of 200000 gets the range text and a slope of 0, which is
// within the range, gets its own.
std::optional<IdStringPair> SlopeOutOfRange(double slope)
{
    if (auto outside = CuvetteLineOutOfRange(slope, 22923)) return outside;
    if (VSK::IsNearlyEqual(slope, 0.0)) return IdStringPair(22927, 22928);
    return std::nullopt;
}

std::optional<IdStringPair> InterceptOutOfRange(double intercept) { return CuvetteLineOutOfRange(intercept, 22924); }

}  // namespace

CuvetteCalib::CuvetteCalib(TavrinDocument* owner)
    : ModelBase(owner), m_state{NoValueNaN, NoValueNaN, false, VSK::PrefixedUnit(L"L", 6), {}}
{
    // Without observing these two kinds, OnModelChanged would not hear of the changes that must
    // clear the applied flag.
    for (const std::int32_t kind : {3, 1}) ObserveModel(kind);
    using enum SettingType;
    RegisterSetting<Double>(15, m_state.slope);
    RegisterSetting<Double>(16, m_state.intercept);
    RegisterSetting<Bool>(CuvetteAppliedId, m_state.applied);
    DeclareAppliedFlag(CuvetteAppliedId);
    RegisterSetting<Unit>(33, m_state.unit);
    RegisterSetting<DoubleVector>(37, m_state.wellValues);
    RegisterSetting<DoubleGrid>(38, m_measurements);
    DeclareLimit(15, NumberRange(SlopeOutOfRange));
    DeclareLimit(16, NumberRange(InterceptOutOfRange));
    // The wells' volumes are shown in a unit the volume steps offer.
    DeclareLimit(33, GetVolumeUnitChoices());
}

bool CuvetteCalib::LoadState(VSK::BinIStream& stream, std::int32_t)
{
    // Reads into a copy, so a stream that breaks off midway leaves the current state untouched.
    State read = m_state;
    RecordReader in(stream);
    // The fields carry no tags: this order must match SaveState exactly.
    in.Read(read.slope);
    in.Read(read.intercept);
    in.Read(read.applied);
    in.Read(read.unit);
    in.Read(read.wellValues);
    if (!in.Good()) return false;
    m_state = std::move(read);
    return true;
}

void CuvetteCalib::SaveState(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(m_state.slope);
    out.Write(m_state.intercept);
    out.Write(m_state.applied);
    out.Write(m_state.unit);
    out.Write(m_state.wellValues);
}

bool CuvetteCalib::LoadSetup(VSK::BinIStream& stream, std::int32_t)
{
    // As with the state, the grid is replaced only after a complete read.
    DoubleGrid read;
    RecordReader in(stream);
    in.Read(read);
    if (!in.Good()) return false;
    m_measurements = std::move(read);
    return true;
}

void CuvetteCalib::SaveSetup(VSK::BinOStream& stream)
{
    RecordWriter(stream).Write(m_measurements);
}

// A blank slope or intercept passes: the comparisons with a NaN are false.
IdStringPair CuvetteCalib::GetValidationStatus()
{
    const State& s = m_state;
    // Invalid NaNs must be caught before the range checks, which let any NaN pass.
    if (IsInvalidNaN(s.slope)) return IdStringPair(NotANumberCaption, 22925);
    if (IsInvalidNaN(s.intercept)) return IdStringPair(NotANumberCaption, 22926);
    if (auto outside = SlopeOutOfRange(s.slope)) return *outside;
    if (auto outside = InterceptOutOfRange(s.intercept)) return *outside;
    return IdStringPair::Empty();
}

IdStringPair CuvetteCalib::GetApplyStatus()
{
    // The status of model 3 counts only while general setting 34 is on; with it off, && skips the
    // query and the step before this one is no obstacle.
    return CalibrationApplyStatus(GetGeneralBoolSetting34() && QueryModelStatus(3), 419, GetValuesApplyStatus(),
                                  m_state.applied);
}

IdStringPair CuvetteCalib::GetStepBehindStatus()
{
    // Nothing is reported with the setting off, without an owner, or when the conductance step is
    // applied; what remains is a workflow whose conductance step is not applied.
    TavrinDocument* owner = GetOwner();
    if (!GetGeneralBoolSetting34() || owner == nullptr || BoolSetting(owner->GetModel(3).get(), ConductanceAppliedId))
        return IdStringPair::Empty();
    return IdStringPair(CantApplyCalibration, 419);
}

IdStringPair CuvetteCalib::GetValuesApplyStatus()
{
    // Here a blank slope or intercept does count: validation accepts it as not yet filled in, but
    // applying needs both.
    return FillInStatus(AnyNaN({m_state.slope, m_state.intercept}), 420);
}

void CuvetteCalib::OnModelChanged(Model* source, const SettingIdSet& changed)
{
    // The workflow switched: what the step shows depends on it, so every setting counts as new.
    if (changed.test(34)) NotifyAllSettingsChanged(*this);
    // Any change in model 3 clears the flag, whichever setting it was; from the other observed
    // model only setting 2 does. The slope and intercept are kept, so the user can apply them
    // again.
    if (changed.test(2) || source->GetModelNumber() == 3) ClearFlag(*this, CuvetteAppliedId);
}

}  // namespace Tavrin::Models
