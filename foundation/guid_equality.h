#pragma once

#include <cstring>

#include "platform/com/guid.h"

namespace Tavrin {

// The four 32-bit words of each are equal.
inline bool IsEqualGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace Tavrin
