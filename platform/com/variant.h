#pragma once

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using DISPID = LONG;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Type numbers as Automation numbers them. The conversions here handle VT_EMPTY, VT_I4,
// VT_UI4, VT_R8, VT_BOOL and VT_BSTR; other types answer DISP_E_BADVARTYPE.
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

// Flags of VariantChangeType[Ex].
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        INT intVal;
        ULONG ulVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
    };
};
using VARIANTARG = VARIANT;

// Arguments of an Automation call, in reverse order: the first argument is the last element.
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

PLATFORM_API void VariantInit(VARIANTARG* variant);
// Frees what the variant owns and leaves it VT_EMPTY.
PLATFORM_API HRESULT VariantClear(VARIANTARG* variant);
// Clears dest, then copies src into it (a BSTR is duplicated).
PLATFORM_API HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
// Converts src to `type` into dest (dest may be src); on failure dest is left as it was.
PLATFORM_API HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags,
                                       VARTYPE type);
// As VariantChangeType with the number and truth texts of the given locale. English (United
// States, 1033), the user and system defaults and the invariant locale are known; they all
// use its conventions. Any other locale answers E_INVALIDARG.
PLATFORM_API HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID locale,
                                         USHORT flags, VARTYPE type);
