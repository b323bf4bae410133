#pragma once

// Runs one interface operation under the file's mutex; no exception crosses the interface.

#include <mutex>
#include <new>

#include "foundation/xvsk.h"

namespace VSK {

inline HRESULT CodeOf(const XVSK& error) { return FAILED(error.Code()) ? error.Code() : E_FAIL; }

template <class Operation>
HRESULT Guarded(std::recursive_mutex& mutex, Operation&& operation)
{
    try {
        std::lock_guard lock(mutex);
        return operation();
    } catch (const XVSK& error) {
        return CodeOf(error);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace VSK
