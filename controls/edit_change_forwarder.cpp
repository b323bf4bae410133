#include "controls/edit_change_forwarder.h"

#include "platform/win32/controls.h"
#include "platform/win32/geometry.h"
#include "platform/win32/messages.h"

namespace VSKControls {

LRESULT EditChangeForwarder::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (previous == nullptr) return 0;
    switch (message) {
    case WM_SETTEXT: {
        const LRESULT result = CallWindowProcW(previous, window, message, wParam, lParam);
        if (const HWND parent = GetParent(window))
            SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), EN_CHANGE),
                         reinterpret_cast<LPARAM>(window));
        return result;
    }
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return CallWindowProcW(previous, window, message, wParam, lParam);
    default: return CallWindowProcW(previous, window, message, wParam, lParam);
    }
}

void EditChangeForwarder::Install(HWND edit)
{
    SetWindowLongPtrW(edit, GWLP_USERDATA, GetWindowLongPtrW(edit, GWLP_WNDPROC));
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditChangeForwarder::WindowProc));
}

}  // namespace VSKControls
