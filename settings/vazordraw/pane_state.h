#pragma once

// The stored state of a vazor pane as the panes read and write its version. Operations are
// numbered as the panes count them, IUnknown's three first; the others are placeholders
// (OperationN) of the state's owner.

#include "platform/com/unknown.h"

// {6054FD7B-A77B-451B-9A4C-2BFFDDBF2A15}
inline constexpr IID IID_IVazorPaneState = {0x6054FD7B, 0xA77B, 0x451B,
                                            {0x9A, 0x4C, 0x2B, 0xFF, 0xDD, 0xBF, 0x2A, 0x15}};

struct IVazorPaneState : IUnknown {
    virtual HRESULT Operation4() = 0;
    virtual HRESULT Operation5() = 0;
    virtual HRESULT Operation6() = 0;
    virtual HRESULT Operation7() = 0;
    virtual HRESULT Operation8() = 0;
    // 9 and 10: the version of the pane's record.
    virtual HRESULT GetVersion(LONG* version) = 0;
    virtual HRESULT SetVersion(LONG version) = 0;

protected:
    ~IVazorPaneState() = default;
};
