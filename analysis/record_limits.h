#pragma once

// Whether a tick of the current record lies inside a calculation's limits.

#include "analysis/eeh3_params_base.h"

namespace Tavrin {

inline bool PassesLimits(const EEH3::ParamsBaseAutoCopy& params, LONG tick)
{
    const LONG record = params.CurrentRecord;
    if (record < params.LimitStartRecord || record > params.LimitEndRecord)
        return false;
    if (record == params.LimitStartRecord && tick < params.LimitStartTick)
        return false;
    return record != params.LimitEndRecord || tick < params.LimitEndTick;
}

}  // namespace Tavrin
