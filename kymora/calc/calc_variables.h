#pragma once

// The host hands a calculation the variables object of its expression through this interface.

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

// {6F1B2C42-8A31-4D7E-9C55-2E0B7A9D4C11}
inline constexpr IID IID_IVSKSetCalcVariables = {
    0x6F1B2C42, 0x8A31, 0x4D7E, {0x9C, 0x55, 0x2E, 0x0B, 0x7A, 0x9D, 0x4C, 0x11}};

struct IVSKSetCalcVariables : IUnknown {
    // Keeps `variables` (one reference; null lets the one held go).
    virtual HRESULT SetCalcVariables(IUnknown* variables) = 0;

protected:
    ~IVSKSetCalcVariables() = default;
};
