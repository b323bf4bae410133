#pragma once

// Maps a table's rows to 64-bit vertical positions: records are groups of consecutive rows,
// each starting after a margin.

#include <cstdint>

#include "host/simple_unknown.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {49896434-BD68-40F9-AB75-7892BDE78CF3}
inline constexpr IID IID_IRecordDataPixMap = {0x49896434, 0xBD68, 0x40F9,
                                              {0xAB, 0x75, 0x78, 0x92, 0xBD, 0xE7, 0x8C, 0xF3}};

// A row's place: its offset within its group (negative inside the group's margin).
struct PixMapRecord {
    std::int64_t offset;
    std::uint32_t group;
};

struct IRecordDataPixMap : IUnknown {
    virtual HRESULT SetValue(LONG value) = 0;
    virtual HRESULT SetUnused1(LONG value) = 0;
    // 0 the first group's margin, 1 every later group's, 2 one kept for callers.
    virtual HRESULT SetMargin(LONG which, LONG value) = 0;
    virtual HRESULT SetScale(std::int64_t numerator, std::int64_t denominator) = 0;
    virtual HRESULT GetScale(std::int64_t* numerator, std::int64_t* denominator) = 0;
    virtual HRESULT SetUnused2(LONG value) = 0;
    virtual HRESULT Rebuild() = 0;
    virtual HRESULT BeginAppend() = 0;
    virtual HRESULT EndAppend() = 0;
    virtual HRESULT GetAppendPosition(std::int64_t* position) = 0;
    virtual HRESULT GetTotalExtent(std::int64_t* extent) = 0;
    virtual HRESULT GetGroupCount(ULONG* count) = 0;
    // S_OK when 0 ≤ position < the group's end.
    virtual HRESULT Locate(std::int64_t position, PixMapRecord* record,
                           std::int64_t* groupEnd) = 0;
    // S_FALSE with both bounds INT64_MIN for a group beyond the count.
    virtual HRESULT GetGroupBounds(ULONG group, std::int64_t* first, std::int64_t* end) = 0;
    // A position inside a margin resolves by mode: 0 to the nearer row, 1 to the row before.
    virtual HRESULT Nearest(LONG mode, std::int64_t position, std::int64_t* offset,
                            PixMapRecord* record) = 0;

protected:
    ~IRecordDataPixMap() = default;
};

template <>
struct InterfaceId<IRecordDataPixMap> {
    static constexpr const IID& iid = IID_IRecordDataPixMap;
};
