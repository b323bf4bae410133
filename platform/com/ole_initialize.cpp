/*
 * Keeps a count and a settable failure for each thread; a set failure is returned before anything
 * is counted.
 */
#include "platform/com/ole_initialize.h"

namespace {

thread_local ULONG initializeCount = 0;
thread_local HRESULT initializeFailure = S_OK;

}  // namespace

HRESULT OleInitialize(void* reserved)
{
    if (reserved != nullptr) return E_INVALIDARG;
    if (FAILED(initializeFailure)) return initializeFailure;
    // S_FALSE calls are counted too, so they also need an OleUninitialize.
    return initializeCount++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize()
{
    if (initializeCount > 0) --initializeCount;
}

namespace standin {

ULONG ole_initialize_count() { return initializeCount; }

void set_ole_initialize_failure(HRESULT failure) { initializeFailure = failure; }

}  // namespace standin
