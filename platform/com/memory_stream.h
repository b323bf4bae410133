#pragma once

#include "platform/com/stream.h"
#include "platform/platform_api.h"

// A read-write stream over a global memory block (GlobalAlloc), which grows as it is written;
// its size stays below 4 GiB and starts as the block's. A null block makes a new one, freed
// with the last reference; a given block is freed then only with delete_on_release. Something
// that is not a block answers E_INVALIDARG.
PLATFORM_API HRESULT CreateStreamOnHGlobal(HGLOBAL global, BOOL delete_on_release,
                                           IStream** stream);
// The block of a stream made by CreateStreamOnHGlobal; E_INVALIDARG for another stream.
PLATFORM_API HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* global);
