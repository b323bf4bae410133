#pragma once

// The host's own objects are shared by the program, the framework library and the module it
// loads: one copy of the library per process, its C++ API exported.
#define KYMORA_HOSTOBJECTS_API __attribute__((visibility("default")))
