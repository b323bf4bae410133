#pragma once

// The names of the haemodynamic parameters 1 to 31, from the module's string table.

#include <cstdint>

#include "foundation/wide_string.h"

namespace Tavrin {

// The short name ("Ved") or the long one ("End-diastolic Volume"); id 0 names nothing (empty),
// any id outside 0-31 gives "Bogus".
VSK::String GetLoopParameterName(std::int32_t id, bool shortForm);

}  // namespace Tavrin
