#include "calibration/alpha_calib.h"

#include "calibration/calibration_status.h"
#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"
#include "foundation/marker_nan.h"
#include "foundation/number_format.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<AlphaCalib> alphaCalibFactory;

constexpr std::int32_t AlphaAppliedId = 43;

// Alpha is above 0 and no larger than a calibration can hold; a blank one passes, as every
// comparison with a NaN is false.
std::optional<IdStringPair> AlphaOutOfRange(double alpha)
{
    if (alpha < 0) return OutOfRangeStatus(22947, {0});
    if (VSK::IsNearlyEqual(alpha, 0.0)) return IdStringPair(OutOfRangeCaption, 22948);
    if (alpha > LargestCalibrationMagnitude) return OutOfRangeStatus(22992, {LargestCalibrationMagnitude});
    return std::nullopt;
}

}  // namespace

AlphaCalib::AlphaCalib(TavrinDocument* owner)
    : ModelBase(owner),
      m_state{NoValueNaN, false, 2, NoValueNaN, NoValueNaN, NoValueNaN, NoValueNaN}
{
    for (const std::int32_t kind : {1, 5, 6, 11, 3}) ObserveModel(kind);
    using enum SettingType;
    RegisterSetting<Double>(42, m_state.alpha);
    RegisterSetting<Bool>(AlphaAppliedId, m_state.applied);
    DeclareAppliedFlag(AlphaAppliedId);
    RegisterSetting<Enum>(44, m_state.reference);
    RegisterSetting<Double>(45, m_state.baseCardiacOutput);
    RegisterSetting<Double>(46, m_state.scaledCardiacOutput);
    RegisterSetting<Double>(47, m_state.baseStrokeVolume);
    RegisterSetting<Double>(48, m_state.scaledStrokeVolume);
    DeclareLimit(42, NumberRange(AlphaOutOfRange));
    // Cardiac output or stroke volume.
    DeclareLimit(44, ValueList{1, 2});
}

bool AlphaCalib::LoadState(VSK::BinIStream& stream, std::int32_t)
{
    State read = m_state;
    RecordReader in(stream);
    in.Read(read.alpha);
    in.Read(read.applied);
    in.Read(read.reference);
    in.Read(read.baseCardiacOutput);
    in.Read(read.scaledCardiacOutput);
    in.Read(read.baseStrokeVolume);
    in.Read(read.scaledStrokeVolume);
    if (!in.Good()) return false;
    m_state = read;
    return true;
}

void AlphaCalib::SaveState(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(m_state.alpha);
    out.Write(m_state.applied);
    out.Write(m_state.reference);
    out.Write(m_state.baseCardiacOutput);
    out.Write(m_state.scaledCardiacOutput);
    out.Write(m_state.baseStrokeVolume);
    out.Write(m_state.scaledStrokeVolume);
}

// A blank alpha passes: the comparisons with a NaN are false.
IdStringPair AlphaCalib::GetValidationStatus()
{
    const State& s = m_state;
    if (IsInvalidNaN(s.alpha)) return IdStringPair(NotANumberCaption, 424);
    if (auto outside = AlphaOutOfRange(s.alpha)) return *outside;
    if (s.reference == 1) {
        if (IsInvalidNaN(s.baseCardiacOutput)) return IdStringPair(NotANumberCaption, 426);
        if (IsInvalidNaN(s.scaledCardiacOutput)) return IdStringPair(NotANumberCaption, 427);
    } else if (s.reference == 2) {
        if (IsInvalidNaN(s.baseStrokeVolume)) return IdStringPair(NotANumberCaption, 428);
        if (IsInvalidNaN(s.scaledStrokeVolume)) return IdStringPair(NotANumberCaption, 429);
    }
    return IdStringPair::Empty();
}

IdStringPair AlphaCalib::GetApplyStatus()
{
    return CalibrationApplyStatus(false, 0, GetValuesApplyStatus(), m_state.applied);
}

IdStringPair AlphaCalib::GetValuesApplyStatus() { return FillInStatus(VSK::IsNaN(m_state.alpha), 425); }

void AlphaCalib::OnModelChanged(Model* source, const SettingIdSet& changed)
{
    const std::int32_t kind = source->GetModelNumber();
    if (kind == 1 ? changed.test(2) : (kind == 5 || kind == 6 || kind == 3 || kind == 11))
        ClearFlag(*this, AlphaAppliedId);
}

}  // namespace Tavrin::Models
