#pragma once

// The host's graph services object (IGraphServices): one per process, never destroyed. It makes
// the axes of the module's graphs and their drag-to-rescale strips.

#include "graph/graph_services_interfaces.h"
#include "kymora/graphservices/graph_services_api.h"

namespace kymora::graphservices {

// The message id the services are registered under: (class id of HostDocMsgGUID << 16) | 9.
KYMORA_GRAPH_SERVICES_API ULONG GraphServicesKey();

KYMORA_GRAPH_SERVICES_API IGraphServices* graph_services();

// Puts the services into the process's class registry under GraphServicesKey, once; S_OK
// when they are there afterwards.
KYMORA_GRAPH_SERVICES_API HRESULT register_graph_services();

}  // namespace kymora::graphservices
