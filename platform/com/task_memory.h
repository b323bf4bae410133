#pragma once

// The COM task allocator: memory handed across interfaces (such as the names in a STATSTG)
// that the receiver frees.

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

// Null when the memory cannot be had.
PLATFORM_API void* CoTaskMemAlloc(SIZE_T size);
// A null pointer is ignored.
PLATFORM_API void CoTaskMemFree(void* memory);
