#pragma once

// The class objects of the beat detectors "PVEcgEdpDet", "PVEdpDet" and "PVMaxDet": static
// objects in the module's registration list from load on.

#include "analysis/calc_enum_class.h"
#include "analysis/ecg_detector.h"
#include "analysis/edp_detector.h"
#include "analysis/max_detector.h"

namespace Tavrin {

CalcEnums::CalcEnumNumericParamsClassEx<EcgDetectorEnum>& PVEcgEdpDetClass();
CalcEnums::CalcEnumNumericParamsClassEx<EdpDetectorEnum>& PVEdpDetClass();
CalcEnums::CalcEnumNumericParamsClassEx<MaxDetectorEnum>& PVMaxDetClass();

}  // namespace Tavrin
