#pragma once

#include "kymora/calc/calc_api.h"
#include "kymora/calc/calc_interfaces.h"

namespace kymora::calc {

// The host's prefixed-unit factory: units objects from a base unit text and a host prefix
// index (1 or 8 none, 2 a, 3 f, 4 p, 5 n, 6 micro, 7 m, 9 k, 10 M, 11 G; others: no prefix).
// A process-wide object: AddRef and Release answer 1.
KYMORA_CALC_API IPrefixedUnitFactory* prefixed_unit_factory();

}  // namespace kymora::calc
