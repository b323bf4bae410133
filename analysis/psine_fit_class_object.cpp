#include "analysis/psine_fit_class_object.h"

#include "analysis/calc_descriptors.h"

namespace Tavrin {
namespace {

CalcEnums::CalcEnumNumericParamsClass<PSineFitEnum> sineFitClass(PSineFitDescriptor, StaticClassRank::PSineFit);

}  // namespace

CalcEnums::CalcEnumNumericParamsClass<PSineFitEnum>& PSineFitClass() { return sineFitClass; }

}  // namespace Tavrin
