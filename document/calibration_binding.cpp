#include "host/tavrin_document.h"

namespace Tavrin {

bool TavrinDocument::ApplyPressureCalibration() { return false; }
bool TavrinDocument::ApplyVolumeCalibration() { return false; }
bool TavrinDocument::ApplyPhaseCalibration() { return false; }
bool TavrinDocument::ApplyMagnitudeCalibration() { return false; }

}  // namespace Tavrin
