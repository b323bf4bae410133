#pragma once

// A window of a class that leaves every message to the default procedure, for tests that need
// a window and nothing of its own.

#include "platform/win32/resource.h"
#include "platform/win32/window.h"

namespace test_support {

inline HWND plain_window(const wchar_t* text, DWORD style = WS_POPUP, HWND parent = nullptr)
{
    static const ATOM window_class = [] {
        WNDCLASSEXW registered{};
        registered.cbSize = sizeof registered;
        registered.lpfnWndProc = DefWindowProcW;
        registered.lpszClassName = L"TestPlainWindow";
        return RegisterClassExW(&registered);
    }();
    return CreateWindowExW(0, MAKEINTRESOURCEW(window_class), text, style, 0, 0, 100, 50, parent,
                           nullptr, nullptr, nullptr);
}

}  // namespace test_support
