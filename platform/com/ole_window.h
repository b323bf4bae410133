#pragma once

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {00000114-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleWindow = {0x00000114, 0x0000, 0x0000,
                                       {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// An object with a window of its own.
struct IOleWindow : IUnknown {
    virtual HRESULT GetWindow(HWND* window) = 0;
    // Context-sensitive help mode on or off.
    virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;

protected:
    ~IOleWindow() = default;
};
