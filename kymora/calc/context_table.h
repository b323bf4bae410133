#pragma once

#include "platform/win32/windows_types.h"

#include <cstdint>

namespace kymora::calc {

// The creation contexts the engine hands out, one per document, and the seed behind each.
ULONG open_context(std::uint64_t seed);
void set_context_seed(ULONG context, std::uint64_t seed);
void close_context(ULONG context);

}  // namespace kymora::calc
