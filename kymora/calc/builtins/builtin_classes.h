#pragma once

#include "kymora/calc/calc_class_object.h"

#include <span>

namespace kymora::calc {

// The derivative filter's class, as the module looks it up:
// {BC1CA9E0-E21E-4BC5-AFC3-F0BC7A500E7F}
inline constexpr GUID DerivativeFilterClsid = {0xBC1CA9E0, 0xE21E, 0x4BC5,
                                               {0xAF, 0xC3, 0xF0, 0xBC, 0x7A, 0x50, 0x0E, 0x7F}};

// The class objects of the host's built-in calculations, made on first use.
std::span<CalcClassObject* const> builtin_classes();

}  // namespace kymora::calc
