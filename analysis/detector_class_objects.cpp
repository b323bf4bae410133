/*
 * Defines one class object per beat detector, each tying an enumerator type to its descriptor and
 * its rank, and hands them out by reference through accessor functions.
 */
#include "analysis/detector_class_objects.h"

#include "analysis/calc_descriptors.h"
#include "analysis/pv_max_det_descriptor.h"

namespace Tavrin {
namespace {

CalcEnums::CalcEnumNumericParamsClassEx<EcgDetectorEnum> ecgClass(PVEcgEdpDetDescriptor,
                                                                   StaticClassRank::PVEcgEdpDet);
CalcEnums::CalcEnumNumericParamsClassEx<EdpDetectorEnum> edpClass(PVEdpDetDescriptor,
                                                                   StaticClassRank::PVEdpDet);
CalcEnums::CalcEnumNumericParamsClassEx<MaxDetectorEnum> maxClass(PVMaxDetDescriptor,
                                                                   StaticClassRank::PVMaxDet);

}  // namespace

// The accessors create nothing and pass on no ownership: repeated calls return the same object,
// which lives until the module's static objects are destroyed.
CalcEnums::CalcEnumNumericParamsClassEx<EcgDetectorEnum>& PVEcgEdpDetClass() { return ecgClass; }
CalcEnums::CalcEnumNumericParamsClassEx<EdpDetectorEnum>& PVEdpDetClass() { return edpClass; }
CalcEnums::CalcEnumNumericParamsClassEx<MaxDetectorEnum>& PVMaxDetClass() { return maxClass; }

}  // namespace Tavrin
