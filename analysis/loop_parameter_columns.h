#pragma once

// The loop parameters a loop table shows, with the string id of each short name and its unit,
// built from the pressure and volume channels' units.

#include "platform/win32/windows_types.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Tavrin {

struct LoopParameterColumn {
    std::int32_t id;
    UINT shortNameId;
};

// Ids 1-25 and 29-31, in id order: the parameters a loop record holds or derives (26-28 come
// from the pressure-volume area).
std::span<const LoopParameterColumn> LoopRecordColumns();

// The unit of a parameter's values in the channels' raw units, e.g. "mmHg*uL" for stroke
// work, "uL/s" for dV/dt; empty for an id without a unit.
std::wstring LoopParameterUnitText(std::int32_t id, std::wstring_view pressureUnit,
                                   std::wstring_view volumeUnit);

}  // namespace Tavrin
