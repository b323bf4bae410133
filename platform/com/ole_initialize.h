#pragma once

#include "platform/com/hresult.h"
#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

// OLE is initialised per thread and counted: the first call answers S_OK, every further call
// on the same thread S_FALSE; each successful call is balanced by one OleUninitialize.
// A non-null reserved argument answers E_INVALIDARG and counts nothing.
PLATFORM_API HRESULT OleInitialize(void* reserved);
// Without a matching OleInitialize on the thread it does nothing.
PLATFORM_API void OleUninitialize();

namespace standin {

// The calls of this thread that OleInitialize has not yet balanced.
STANDIN_API ULONG ole_initialize_count();
// Makes the next OleInitialize calls of this thread answer `failure` (a negative HRESULT) and
// count nothing, as when the thread's apartment was set up otherwise; S_OK restores them.
STANDIN_API void set_ole_initialize_failure(HRESULT failure);

}  // namespace standin
