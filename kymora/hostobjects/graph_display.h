#pragma once

#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/win32/windows_types.h"

namespace kymora::hostobjects {

// The application's display settings of a document's graphs, by the host's codes
// 0x800C0009-0x800C000E (host/view_context_interfaces.h; docs/view-host.md): the grid shown,
// in the light grey of trace-palette index 16, dotted. False for any other code.
KYMORA_HOSTOBJECTS_API bool graph_display_value(ULONG code, ULONG& value);

}  // namespace kymora::hostobjects
