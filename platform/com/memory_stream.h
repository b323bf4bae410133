#pragma once

#include "platform/com/stream.h"
#include "platform/platform_api.h"

// A read-write stream over memory that grows as it is written; its size stays below 4 GiB.
// Only a null block is taken (the stream then owns its memory, freed with the last reference,
// whatever delete_on_release says); a global memory block answers E_INVALIDARG.
PLATFORM_API HRESULT CreateStreamOnHGlobal(HGLOBAL global, BOOL delete_on_release,
                                           IStream** stream);
