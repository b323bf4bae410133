#include "calibration/cuvette_calib.h"

#include "document/models/model_factory.h"
#include "foundation/marker_nan.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<CuvetteCalib> factory;

}  // namespace

CuvetteCalib::CuvetteCalib(TavrinDocument* owner)
    : ModelBase(owner), m_slope(NoValueNaN), m_intercept(NoValueNaN), m_unit(L"L", 6)
{
    for (const std::int32_t kind : {3, 1}) ObserveModel(kind);
    using enum SettingType;
    RegisterSetting<Double>(15, m_slope);
    RegisterSetting<Double>(16, m_intercept);
    RegisterSetting<Bool>(17, m_applied);
    RegisterSetting<Unit>(33, m_unit);
    RegisterSetting<DoubleVector>(37, m_wellValues);
    RegisterSetting<DoubleGrid>(38, m_measurements);
}

}  // namespace Tavrin::Models
