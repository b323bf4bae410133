#pragma once

#include "kymora/calc/calc_api.h"
#include "platform/win32/windows_types.h"

#include <cstdint>

namespace kymora::calc {

// The seed of the document whose engine created a calculation with this context (CreateEnum's
// context); 0 for a context the engine did not give.
KYMORA_CALC_API std::uint64_t document_seed(ULONG context);

}  // namespace kymora::calc
