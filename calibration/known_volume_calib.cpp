#include "calibration/known_volume_calib.h"

#include <algorithm>

#include "calibration/calibration_status.h"
#include "calibration/unit_choice_lists.h"
#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"
#include "foundation/format_stream.h"
#include "foundation/marker_nan.h"
#include "foundation/module_instance.h"
#include "foundation/number_format.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<KnownVolumeCalib> knownVolumeCalibFactory;

constexpr std::int32_t FirstVolumeId = 65;
constexpr std::int32_t KnownVolumeAppliedId = 71;
constexpr std::size_t BaseEndSystolic = 0, BaseEndDiastolic = 1, BaseStroke = 2,
                      ConvertedEndSystolic = 3, ConvertedEndDiastolic = 4, ConvertedStroke = 5;

constexpr UINT TextNotANumber = 22906;
constexpr UINT InvalidCalibrationValue = 22949;
constexpr UINT VolumeOfAnotherModeText = 22996;
// The modes' names, as the step's combo shows them, by mode.
constexpr UINT FirstModeName = 504;
constexpr std::int32_t ModeCount = 3;

// Blank counts as not a number here: every value of the mode must be typed.
bool IsNotTyped(double value) { return IsNoValueNaN(value) || IsInvalidNaN(value); }

}  // namespace

KnownVolumeCalib::KnownVolumeCalib(TavrinDocument* owner) : ModelBase(owner)
{
    m_state.unit = VSK::PrefixedUnit(L"L", 7);
    m_state.volumes.fill(NoValueNaN);
    ObserveModel(1);
    using enum SettingType;
    RegisterSetting<Enum>(63, m_state.mode);
    RegisterSetting<Unit>(64, m_state.unit);
    for (std::size_t i = 0; i < m_state.volumes.size(); ++i)
        RegisterSetting<Double>(FirstVolumeId + static_cast<std::int32_t>(i), m_state.volumes[i]);
    RegisterSetting<Bool>(KnownVolumeAppliedId, m_state.applied);
    DeclareAppliedFlag(KnownVolumeAppliedId);
    // Which two volumes are known: end-systolic and end-diastolic, end-systolic and stroke, or
    // end-diastolic and stroke volume.
    DeclareLimit(63, ValueList{0, 1, 2});
    // The unit the step's combo offers.
    DeclareLimit(64, GetVolumeUnitChoices());
}

std::optional<std::array<double*, 4>> KnownVolumeCalib::ModeValues(State& state)
{
    auto& v = state.volumes;
    switch (state.mode) {
    case 0:
        return std::array{&v[BaseEndSystolic], &v[BaseEndDiastolic], &v[ConvertedEndSystolic],
                          &v[ConvertedEndDiastolic]};
    case 1:
        return std::array{&v[BaseEndSystolic], &v[BaseStroke], &v[ConvertedEndSystolic],
                          &v[ConvertedStroke]};
    case 2:
        return std::array{&v[BaseEndDiastolic], &v[BaseStroke], &v[ConvertedEndDiastolic],
                          &v[ConvertedStroke]};
    default: return std::nullopt;
    }
}

bool KnownVolumeCalib::ModeKeeps(std::int32_t mode, std::size_t volume)
{
    State state;
    state.mode = mode;
    const auto values = ModeValues(state);
    return values && std::ranges::find(*values, &state.volumes[volume]) != values->end();
}

std::optional<IdStringPair> KnownVolumeCalib::WhyNotKept(std::int32_t id) const
{
    const auto volume = static_cast<std::size_t>(id - FirstVolumeId);
    if (id < FirstVolumeId || volume >= m_state.volumes.size()) return std::nullopt;
    if (IsNoValueNaN(m_state.volumes[volume]) || ModeKeeps(m_state.mode, volume)) return std::nullopt;
    const auto resource = [](UINT id) { return VSK::String::ConstructFromResource(VSK::ModuleInstance(), id, true); };
    const auto named = [&](std::int32_t mode) { return resource(FirstModeName + static_cast<UINT>(mode)); };
    VSK::OFormatStringStream text(VolumeOfAnotherModeText);
    text << m_state.mode << named(m_state.mode);
    for (std::int32_t mode = 0; mode < ModeCount; ++mode)
        if (ModeKeeps(mode, volume)) text << mode << named(mode);
    return IdStringPair(resource(OutOfRangeCaption), text.Str());
}

bool KnownVolumeCalib::LoadState(VSK::BinIStream& stream, std::int32_t)
{
    State read = m_state;
    RecordReader in(stream);
    in.Read(read.mode);
    in.Read(read.applied);
    if (const auto values = ModeValues(read))
        for (double* value : *values) in.Read(*value);
    in.Read(read.unit);
    if (!in.Good()) return false;
    m_state = read;
    return true;
}

void KnownVolumeCalib::SaveState(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(m_state.mode);
    out.Write(m_state.applied);
    if (const auto values = ModeValues(m_state))
        for (const double* value : *values) out.Write(*value);
    out.Write(m_state.unit);
}

IdStringPair KnownVolumeCalib::GetValidationStatus()
{
    const auto values = ModeValues(m_state);
    if (!values) return IdStringPair::Empty();
    const auto [firstBase, secondBase, firstConverted, secondConverted] = *values;
    if (IsNotTyped(*firstBase)) return NotANumberStatus(TextNotANumber, 442, false);
    if (IsNotTyped(*secondBase)) return NotANumberStatus(TextNotANumber, 442, true);
    if (IsNotTyped(*firstConverted)) return NotANumberStatus(TextNotANumber, 443, false);
    if (IsNotTyped(*secondConverted)) return NotANumberStatus(TextNotANumber, 443, true);
    if (VSK::IsNearlyEqual(*firstBase, *secondBase))
        return IdStringPair(InvalidCalibrationValue, 444);
    if (VSK::IsNearlyEqual(*firstConverted, *secondConverted))
        return IdStringPair(InvalidCalibrationValue, 445);
    // Modes 1 and 2 span their line by the stroke volumes: a zero stroke volume gives no line.
    if (m_state.mode != 0) {
        if (VSK::IsNearlyEqual(*secondBase, 0.0)) return IdStringPair(InvalidCalibrationValue, 444);
        if (VSK::IsNearlyEqual(*secondConverted, 0.0))
            return IdStringPair(InvalidCalibrationValue, 445);
    }
    switch (m_state.mode) {
    case 0:
        if (*firstBase >= *secondBase) return IdStringPair(InvalidCalibrationValue, 459);
        if (*firstConverted >= *secondConverted) return IdStringPair(InvalidCalibrationValue, 461);
        break;
    case 1: {
        const double baseSpan = *firstBase - *secondBase;
        const double convertedSpan = *firstConverted - *secondConverted;
        if ((baseSpan > 0 && convertedSpan < 0) ||
            (*firstBase > 0 && baseSpan < 0 && convertedSpan > 0))
            return IdStringPair(465, 466);
        break;
    }
    default:
        if (*secondBase > *firstBase) return IdStringPair(InvalidCalibrationValue, 460);
        if (*secondConverted > *firstConverted) return IdStringPair(InvalidCalibrationValue, 462);
        break;
    }
    return IdStringPair::Empty();
}

IdStringPair KnownVolumeCalib::GetApplyStatus()
{
    return CalibrationApplyStatus(GetGeneralBoolSetting34() && QueryModelStatus(1), 446, GetValuesApplyStatus(),
                                  m_state.applied);
}

IdStringPair KnownVolumeCalib::GetValuesApplyStatus()
{
    bool valueMissing = false;
    if (const auto values = ModeValues(m_state))
        for (const double* value : *values) valueMissing = valueMissing || VSK::IsNaN(*value);
    return FillInStatus(valueMissing, 447);
}

void KnownVolumeCalib::OnModelChanged(Model*, const SettingIdSet& changed)
{
    if (changed.test(2)) ClearFlag(*this, KnownVolumeAppliedId);
}

}  // namespace Tavrin::Models
