#pragma once

// An edit control's text set by a program reaches its parent as a change, as typed text does:
// the edit's window procedure is subclassed so that after WM_SETTEXT the parent hears
// EN_CHANGE from it.

#include "platform/win32/window.h"

namespace VSKControls {

struct EditChangeForwarder {
    // The subclass procedure; the edit's user data holds the procedure it replaced, so nothing
    // is left to free when the edit outlives the code that installed it. WM_NCDESTROY puts the
    // previous procedure back.
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Puts WindowProc in place of the edit's procedure.
    static void Install(HWND edit);
};

}  // namespace VSKControls
