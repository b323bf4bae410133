#pragma once

// The static description of one calculation: a writable header (its identifier is cached
// there on first use) and the tables of parameter names, ranges, kinds and aliases, read by
// index with the calculation's own counts.

#include "platform/com/guid.h"
#include "platform/win32/windows_types.h"

namespace CalcEnums {

struct CalcDescriptorHeader {
    const wchar_t* name;
    const wchar_t* description;
    ULONG flags;
    const GUID* clsid;
    ULONG index;
    ULONG cachedId;  // 0 until the first GetMessageId or GetFuncInfo
};

struct CalcParamRange {
    double lower;
    double upper;
};

struct CalcDescriptor {
    CalcDescriptorHeader* header;
    const wchar_t* const* paramNames;
    const CalcParamRange* paramRanges;
    const ULONG* paramKinds;
    const wchar_t* const* aliases;
    ULONG paramCount;
    ULONG sourceCount;
    ULONG aliasCount;
    ULONG firstMask;
    ULONG extraValue;  // answered by GetFuncInfoEx only
    ULONG secondMask;
};

// Sentinels that end the tables, for readers that walk them.
inline constexpr const wchar_t* ParamNamesEnd = L"PNEND";
inline constexpr CalcParamRange ParamRangesEnd = {-1, -1};
inline constexpr const wchar_t* AliasesEnd = L"ALEND";

}  // namespace CalcEnums
