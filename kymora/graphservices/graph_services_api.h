#pragma once

// The graph services are the host's: one copy of the library per process, its C++ API
// exported.
#define KYMORA_GRAPH_SERVICES_API __attribute__((visibility("default")))
