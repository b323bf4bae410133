/*
 * Declares a COM interface through which a caller counts an object's tests, runs one by index and
 * reads the outcome in a separate call. GetResult takes no index, so its signature doesn't say
 * which run it reports.
 */
#pragma once

// A self-test as the host's unit-test registry drives it.

#include "foundation/ivsk_string.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {E2EE6DD6-5D96-4BF4-B34B-08B817C9998B}
inline constexpr IID IID_IUnitTest = {0xE2EE6DD6, 0x5D96, 0x4BF4,
                                      {0xB3, 0x4B, 0x08, 0xB8, 0x17, 0xC9, 0x99, 0x8B}};

struct IUnitTest : IUnknown {
    virtual HRESULT GetTestCount(ULONG* count) = 0;
    virtual HRESULT RunTest(ULONG index) = 0;
    virtual HRESULT GetTestName(ULONG index, IVSKString** name) = 0;
    virtual HRESULT GetResult(VARIANT_BOOL* passed, IVSKString** message) = 0;
    virtual HRESULT Initialise() = 0;
    virtual HRESULT GetAuthor(IVSKString** author) = 0;
    virtual HRESULT GetCaseValue(ULONG index, double* value) = 0;

protected:
    // Protected, so callers can't delete through the interface and must use Release.
    ~IUnitTest() = default;
};
