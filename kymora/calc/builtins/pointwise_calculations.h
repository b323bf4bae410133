#pragma once

#include "kymora/calc/calc_interfaces.h"

namespace kymora::calc {

// Creators of the pointwise built-ins, each giving a new calculation with one reference.
ICalcEnum* create_sin(ICalcEnumClass2* calcClass, ULONG context);
ICalcEnum* create_threshold(ICalcEnumClass2* calcClass, ULONG context);
ICalcEnum* create_negate(ICalcEnumClass2* calcClass, ULONG context);
ICalcEnum* create_add(ICalcEnumClass2* calcClass, ULONG context);
ICalcEnum* create_subtract(ICalcEnumClass2* calcClass, ULONG context);
ICalcEnum* create_multiply(ICalcEnumClass2* calcClass, ULONG context);
ICalcEnum* create_divide(ICalcEnumClass2* calcClass, ULONG context);
ICalcEnum* create_constant(ICalcEnumClass2* calcClass, ULONG context);
ICalcEnum* create_random(ICalcEnumClass2* calcClass, ULONG context);

}  // namespace kymora::calc
