/*
 * Wraps the compiler's atomic builtins under the Win32 interlocked names; each is sequentially
 * consistent. Increment and decrement return the new value, the two exchanges the old one.
 */
#pragma once

#include "platform/win32/windows_types.h"

// Interlocked operations on 32-bit values, as reference counts use them.
inline LONG InterlockedIncrement(volatile LONG* target)
{
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}

inline LONG InterlockedDecrement(volatile LONG* target)
{
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}

inline LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

inline LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand)
{
    // On a mismatch the builtin stores the value found in comparand, so either way comparand ends
    // as the old value.
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return comparand;
}
