#pragma once

// The host's document model is shared by the program and the module it loads: one copy of
// the library per process, its C++ API exported.
#define KYMORA_API __attribute__((visibility("default")))
