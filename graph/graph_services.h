#pragma once

// The host's graph services as the graph library reaches them.

#include "graph/graph_services_interfaces.h"

namespace MGraph1 {

// The process's graph services, fetched once from the host's class registry and kept without a
// reference (the host keeps them for the process); null while the host has none. Callers
// take their own reference while they use them.
IGraphServices* GetGraphServices();

// One question to the graph services; 0 without them.
LONGLONG QueryGraphServices(LONG what, LONG first, LONG second, LONG third);

}  // namespace MGraph1
