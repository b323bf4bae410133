#include "calibration/known_volume_calib.h"

#include "document/models/model_factory.h"
#include "foundation/marker_nan.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<KnownVolumeCalib> factory;

}  // namespace

KnownVolumeCalib::KnownVolumeCalib(TavrinDocument* owner)
    : ModelBase(owner), m_unit(L"L", 7), m_baseEndSystolic(NoValueNaN),
      m_baseEndDiastolic(NoValueNaN), m_baseStroke(NoValueNaN), m_convertedEndSystolic(NoValueNaN),
      m_convertedEndDiastolic(NoValueNaN), m_convertedStroke(NoValueNaN)
{
    ObserveModel(1);
    using enum SettingType;
    RegisterSetting<Enum>(63, m_mode);
    RegisterSetting<Unit>(64, m_unit);
    RegisterSetting<Double>(65, m_baseEndSystolic);
    RegisterSetting<Double>(66, m_baseEndDiastolic);
    RegisterSetting<Double>(67, m_baseStroke);
    RegisterSetting<Double>(68, m_convertedEndSystolic);
    RegisterSetting<Double>(69, m_convertedEndDiastolic);
    RegisterSetting<Double>(70, m_convertedStroke);
    RegisterSetting<Bool>(71, m_applied);
}

}  // namespace Tavrin::Models
