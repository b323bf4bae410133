#pragma once

// What the host program asks of the framework's message factory: the message class objects
// (the macro commands) it holds, in the order they were registered.

#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/win32/windows_types.h"

// {1C7DFC4B-8E45-4213-A05D-AC26C3EA30DF}
inline constexpr IID IID_IMessageClassList = {0x1C7DFC4B, 0x8E45, 0x4213,
                                              {0xA0, 0x5D, 0xAC, 0x26, 0xC3, 0xEA, 0x30, 0xDF}};

struct IMessageClassList : IUnknown {
    virtual HRESULT GetCount(ULONG* count) = 0;
    // The class object at `index` queried for `iid`, one reference for the caller;
    // E_INVALIDARG (null) past the end.
    virtual HRESULT GetClassObject(ULONG index, REFIID iid, void** object) = 0;

protected:
    ~IMessageClassList() = default;
};
