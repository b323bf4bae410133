#include "calibration/rho_calibration.h"

#include "calibration/calibration_status.h"
#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"
#include "foundation/marker_nan.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<RhoCalibration> rhoCalibrationFactory;

constexpr std::int32_t RhoAppliedId = 91;
constexpr UINT ValueNotANumber = 485;

}  // namespace

RhoCalibration::RhoCalibration(TavrinDocument* owner)
    : ModelBase(owner), m_state{NoValueNaN, NoValueNaN, -1, false}
{
    ObserveModel(1);
    using enum SettingType;
    RegisterSetting<Double>(89, m_state.segmentLength);
    RegisterSetting<Double>(90, m_state.rho);
    RegisterSetting<Bool>(RhoAppliedId, m_state.applied);
    RegisterSetting<Enum>(93, m_state.choice);
    // None chosen, or one of the catheter's four segments.
    DeclareLimit(93, ValueList{-1, 0, 1, 2, 3});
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
    return IdStringPair::Empty();
}

IdStringPair RhoCalibration::GetApplyStatus()
{
    return CalibrationApplyStatus(GetGeneralBoolSetting34() && QueryModelStatus(1),
                                  AnyNaN({m_state.segmentLength, m_state.rho}), m_state.applied,
                                  {484, 483});
}

// The channels, and the set-up choice of the catheter, decide what rho means.
void RhoCalibration::OnModelChanged(Model* source, const SettingIdSet& changed)
{
    if (source->GetModelNumber() == 18 || changed.test(1) || changed.test(2) || changed.test(76) ||
        changed.test(92))
        ClearFlag(*this, RhoAppliedId);
}

}  // namespace Tavrin::Models
