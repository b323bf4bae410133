#include "calibration/rho_calibration.h"

#include <optional>

#include "calibration/calibration_status.h"
#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"
#include "foundation/marker_nan.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<RhoCalibration> rhoCalibrationFactory;

constexpr std::int32_t RhoAppliedId = 91;
constexpr UINT ValueNotANumber = 485;
constexpr UINT LengthOutsideText = 490;
constexpr UINT RhoOutsideText = 491;
constexpr UINT NoSegmentLengthText = 492;

// A segment spans at least the gap between two of the catheter's ring electrodes, each about
// half a millimetre wide, and lies within one ventricle: the longest preset segment is 100 mm,
// and no heart a catheter enters has a ventricle twice as long. 0 stands for no length yet.
constexpr double ShortestSegment = 0.0005;  // metres
constexpr double LongestSegment = 0.2;      // metres
constexpr double MillimetresPerMetre = 1000.0;
// Blood's resistivity runs from that of plasma (about 0.7 ohm-m, no cells) to about 3 ohm-m at
// the highest haematocrits, a little more when cooled: the range holds every blood with room.
constexpr double LeastRho = 0.3;  // ohm-metres
constexpr double MostRho = 10.0;  // ohm-metres

// 0 or a length a segment can have; a blank one passes, as every comparison with a NaN is false.
std::optional<IdStringPair> SegmentLengthOutOfRange(double length)
{
    if (length == 0.0 || !(length < ShortestSegment || length > LongestSegment)) return std::nullopt;
    return OutOfRangeStatus(LengthOutsideText, {ShortestSegment * MillimetresPerMetre,
                                                LongestSegment * MillimetresPerMetre, ShortestSegment, LongestSegment});
}

std::optional<IdStringPair> RhoOutOfRange(double rho)
{
    if (!(rho < LeastRho || rho > MostRho)) return std::nullopt;
    return OutOfRangeStatus(RhoOutsideText, {LeastRho, MostRho});
}

}  // namespace

RhoCalibration::RhoCalibration(TavrinDocument* owner)
    : ModelBase(owner), m_state{NoValueNaN, NoValueNaN, -1, false}
{
    for (const std::int32_t kind : {1, 3}) ObserveModel(kind);
    using enum SettingType;
    RegisterSetting<Double>(89, m_state.segmentLength);
    RegisterSetting<Double>(90, m_state.rho);
    RegisterSetting<Bool>(RhoAppliedId, m_state.applied);
    DeclareAppliedFlag(RhoAppliedId);
    RegisterSetting<Enum>(93, m_state.choice);
    // None chosen, or one of the catheter's four segments.
    DeclareLimit(93, ValueList{-1, 0, 1, 2, 3});
    DeclareLimit(89, NumberRange(SegmentLengthOutOfRange));
    DeclareLimit(90, NumberRange(RhoOutOfRange));
}

bool RhoCalibration::LoadState(VSK::BinIStream& stream, std::int32_t)
{
    State read = m_state;
    RecordReader in(stream);
    in.Read(read.segmentLength);
    in.Read(read.rho);
    in.Read(read.choice);
    in.Read(read.applied);
    if (!in.Good()) return false;
    m_state = read;
    return true;
}

void RhoCalibration::SaveState(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(m_state.segmentLength);
    out.Write(m_state.rho);
    out.Write(m_state.choice);
    out.Write(m_state.applied);
}

IdStringPair RhoCalibration::GetValidationStatus()
{
    if (IsInvalidNaN(m_state.segmentLength))
        return NamedNotANumberStatus(NotANumberCaption, ValueNotANumber, 486);
    if (IsInvalidNaN(m_state.rho)) return NamedNotANumberStatus(NotANumberCaption, ValueNotANumber, 487);
    if (auto outside = SegmentLengthOutOfRange(m_state.segmentLength)) return *outside;
    if (auto outside = RhoOutOfRange(m_state.rho)) return *outside;
    return IdStringPair::Empty();
}

IdStringPair RhoCalibration::GetApplyStatus()
{
    return CalibrationApplyStatus(GetGeneralBoolSetting34() && QueryModelStatus(1), 484, GetValuesApplyStatus(),
                                  m_state.applied);
}

// A length of 0 is the set-up's "none yet": the volume would be 0 whatever the conductance.
IdStringPair RhoCalibration::GetValuesApplyStatus()
{
    if (AnyNaN({m_state.segmentLength, m_state.rho})) return FillInStatus(true, 483);
    if (m_state.segmentLength == 0.0) return IdStringPair(CantApplyCaption, NoSegmentLengthText);
    return IdStringPair::Empty();
}

// The channels, the set-up choice of the catheter, and the conductance the rho step scales
// decide what rho means. The pressure and phase calibrations of the dual-channel pane leave
// the conductance as it is, and the rho step with it.
void RhoCalibration::OnModelChanged(Model* source, const SettingIdSet& changed)
{
    if (source->GetModelNumber() == 3 || changed.test(1) || changed.test(2) || changed.test(76) || changed.test(92))
        ClearFlag(*this, RhoAppliedId);
}

}  // namespace Tavrin::Models
