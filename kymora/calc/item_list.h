#pragma once

// A stream of positioned items: a tick, a word and an object each, in tick order. A calculation
// may take it in place of an event stream where only the positions matter.

#include "kymora/calc/calc_interfaces.h"

// {7C74CAA2-55F5-4E73-A8C5-5CA8E9CA9FA8}
inline constexpr IID IID_IEnumItemList = {0x7C74CAA2, 0x55F5, 0x4E73,
                                          {0xA8, 0xC5, 0x5C, 0xA8, 0xE9, 0xCA, 0x9F, 0xA8}};

struct CalcListItem {
    LONG tick;
    ULONG word;
    // One reference for whoever read the item; may be null.
    IUnknown* object;
};

struct IEnumItemList : IUnknown {
    // Up to `count` items from the position, before `end`; *position receives the new position.
    // S_FALSE once the position is 0x7FFFFFFF (the list's real end), else S_OK.
    virtual HRESULT Next(ULONG count, LONG end, CalcListItem* items, ULONG* fetched,
                         LONG* position) = 0;
    // As IEnumEventEx::Find: an item in [start, end) from `from`, forwards (backward 0) or
    // backwards; S_OK when found, the position then at the item, else S_FALSE.
    virtual HRESULT Find(ULONG backward, LONG from, LONG start, LONG end) = 0;
    virtual HRESULT GetPosition(LONG* position) = 0;
    virtual HRESULT GetTimeBase(CalcStreamInfo* info) = 0;

protected:
    ~IEnumItemList() = default;
};
