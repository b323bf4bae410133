#include "calibration/model_values.h"

#include "foundation/marker_nan.h"

namespace Tavrin {

double DoubleSetting(Model& model, std::int32_t id)
{
    double* value = nullptr;
    model.GetDoubleSetting(id, &value);
    return value != nullptr ? *value : NoValueNaN;
}

bool BoolSetting(Model& model, std::int32_t id)
{
    bool* value = nullptr;
    model.GetBoolSetting(id, &value);
    return value != nullptr && *value;
}

std::int32_t EnumSetting(Model& model, std::int32_t id)
{
    std::int32_t* value = nullptr;
    model.GetEnumSetting(id, &value);
    return value != nullptr ? *value : 0;
}

VSK::PrefixedUnit UnitSetting(Model& model, std::int32_t id)
{
    VSK::PrefixedUnit* value = nullptr;
    model.GetTextSetting(id, &value);
    return value != nullptr ? *value : VSK::PrefixedUnit();
}

}  // namespace Tavrin
