#include "calibration/saline_calib.h"

#include "document/models/model_factory.h"
#include "foundation/marker_nan.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<SalineCalib> factory;

}  // namespace

SalineCalib::SalineCalib(TavrinDocument* owner)
    : ModelBase(owner), m_parallelConductance(NoValueNaN)
{
    for (const std::int32_t kind : {1, 5, 11}) ObserveModel(kind);
    using enum SettingType;
    RegisterSetting<Double>(18, m_parallelConductance);
    RegisterSetting<Bool>(19, m_applied);
    RegisterSetting<RecordList>(40, m_boluses);
    RegisterSetting<IdSet>(41, m_selectedBoluses);
}

}  // namespace Tavrin::Models
