#pragma once

// An edit control whose text a program can set without the parent hearing EN_CHANGE: while the
// edit handles WM_SETTEXT its parent's window procedure is a filter that drops WM_COMMAND with
// EN_CHANGE. What the user types still notifies as usual.

#include "platform/win32/window.h"

// The record kept in the edit's user data: its previous procedure and its window.
struct QuietEditRecord {
    WNDPROC previous;
    HWND window;
};

// The subclass procedure; its record is the edit's user data.
LRESULT QuietEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Puts QuietEditProc in place of the edit's procedure, with a new record; the record goes with
// the edit's WM_NCDESTROY.
void SubclassQuietEdit(HWND edit);
