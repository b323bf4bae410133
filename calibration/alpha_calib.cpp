#include "calibration/alpha_calib.h"

#include "document/models/model_factory.h"
#include "foundation/marker_nan.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<AlphaCalib> factory;

}  // namespace

AlphaCalib::AlphaCalib(TavrinDocument* owner)
    : ModelBase(owner), m_alpha(NoValueNaN), m_baseCardiacOutput(NoValueNaN),
      m_scaledCardiacOutput(NoValueNaN), m_baseStrokeVolume(NoValueNaN),
      m_scaledStrokeVolume(NoValueNaN)
{
    for (const std::int32_t kind : {1, 5, 6, 11, 3}) ObserveModel(kind);
    using enum SettingType;
    RegisterSetting<Double>(42, m_alpha);
    RegisterSetting<Bool>(43, m_applied);
    RegisterSetting<Enum>(44, m_reference);
    RegisterSetting<Double>(45, m_baseCardiacOutput);
    RegisterSetting<Double>(46, m_scaledCardiacOutput);
    RegisterSetting<Double>(47, m_baseStrokeVolume);
    RegisterSetting<Double>(48, m_scaledStrokeVolume);
}

}  // namespace Tavrin::Models
