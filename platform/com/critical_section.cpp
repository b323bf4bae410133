/*
 * Implements the critical section calls on a recursive pthread mutex. The other initializers end
 * in InitializeCriticalSectionEx, and one of them must run before the section is entered.
 */
#include "platform/com/critical_section.h"

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    InitializeCriticalSectionEx(section, 0, 0);
}

BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD spinCount)
{
    return InitializeCriticalSectionEx(section, spinCount, 0);
}

BOOL InitializeCriticalSectionEx(CRITICAL_SECTION* section, DWORD spinCount, DWORD)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // The default mutex type does not promise that its owner may lock it again.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const int failed = pthread_mutex_init(&section->Mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    // Stored but not read by the lock calls below; a waiting thread blocks in pthread_mutex_lock.
    section->SpinCount = spinCount;
    return failed == 0 ? TRUE : FALSE;
}

void EnterCriticalSection(CRITICAL_SECTION* section) { pthread_mutex_lock(&section->Mutex); }

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section)
{
    return pthread_mutex_trylock(&section->Mutex) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) { pthread_mutex_unlock(&section->Mutex); }

void DeleteCriticalSection(CRITICAL_SECTION* section) { pthread_mutex_destroy(&section->Mutex); }
