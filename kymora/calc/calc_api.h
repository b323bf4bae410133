#pragma once

// The calculation engine is shared by the program and the module it loads: one copy of the
// library per process, its C++ API exported.
#define KYMORA_CALC_API __attribute__((visibility("default")))
