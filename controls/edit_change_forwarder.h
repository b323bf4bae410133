#pragma once

// An edit control's text set by a program reaches its parent as a change, as typed text does:
// the edit's window procedure is subclassed so that after WM_SETTEXT the parent hears
// EN_CHANGE from it.

#include "platform/win32/window.h"

namespace VSKControls {

// The record kept in the edit's user data: its previous procedure and its window.
struct EditChangeForwarder {
    WNDPROC previous;
    HWND window;

    // The subclass procedure; its record is the edit's user data. WM_NCDESTROY puts the
    // previous procedure back and frees the record.
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Puts WindowProc in place of the edit's procedure, with a new record.
    static void Install(HWND edit);
};

}  // namespace VSKControls
