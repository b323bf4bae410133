#include "calibration/rho_calibration.h"

#include "document/models/model_factory.h"
#include "foundation/marker_nan.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<RhoCalibration> factory;

}  // namespace

RhoCalibration::RhoCalibration(TavrinDocument* owner)
    : ModelBase(owner), m_segmentLength(NoValueNaN), m_rho(NoValueNaN)
{
    ObserveModel(1);
    using enum SettingType;
    RegisterSetting<Double>(89, m_segmentLength);
    RegisterSetting<Double>(90, m_rho);
    RegisterSetting<Bool>(91, m_applied);
    RegisterSetting<Enum>(93, m_segment);
}

}  // namespace Tavrin::Models
