#pragma once

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

#include <pthread.h>

// A recursive lock: the owning thread may enter again and must leave as often as it entered.
struct CRITICAL_SECTION {
    pthread_mutex_t Mutex;
    ULONG_PTR SpinCount;
};

PLATFORM_API void InitializeCriticalSection(CRITICAL_SECTION* section);
PLATFORM_API BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section,
                                                        DWORD spinCount);
PLATFORM_API BOOL InitializeCriticalSectionEx(CRITICAL_SECTION* section, DWORD spinCount,
                                              DWORD flags);
PLATFORM_API void EnterCriticalSection(CRITICAL_SECTION* section);
// TRUE when the section was entered without waiting (or is already held by this thread).
PLATFORM_API BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
PLATFORM_API void LeaveCriticalSection(CRITICAL_SECTION* section);
PLATFORM_API void DeleteCriticalSection(CRITICAL_SECTION* section);
