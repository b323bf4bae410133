/*
 * Answers a query for one value of an area record by its id and tells the caller which units the
 * value scales with.
 */
#include "analysis/pva_event.h"

#include "foundation/marker_nan.h"

namespace Tavrin {

double PVAEvent::GetParameter(std::int32_t id, bool* pressureFlag, bool* volumeFlag) const
{
    // Cleared first, so that the returns for an unset area, the ratio and an unknown id leave both
    // false.
    if (pressureFlag != nullptr) *pressureFlag = false;
    if (volumeFlag != nullptr) *volumeFlag = false;
    if (IsInvalidNaN(pva)) return pva;
    switch (id) {
    case 26:
    case 27:
        if (pressureFlag != nullptr) *pressureFlag = true;
        if (volumeFlag != nullptr) *volumeFlag = true;
        return id == 26 ? pva : pe;
    case 28:
        return sw / pva;
    default:
        return 0.0;
    }
}

}  // namespace Tavrin
