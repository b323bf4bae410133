#pragma once

// Dialogs whose messages go to an object's message map: T names its template (enum { IDD =
// ... }), a dialog resource of the COM module's resource instance. DoModal runs it and answers
// what EndDialog was given; Create makes it modeless. A start that cannot be made ready answers
// -1 (DoModal) or null (Create) with the last error ERROR_OUTOFMEMORY; a template that cannot
// be made answers the same, with the dialog manager's error.

#include "platform/atl/window_impl.h"

namespace ATL {

class CDialogImplBase : public CWindowImplRoot {
public:
    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL EndDialog(INT_PTR result) const { return ::EndDialog(m_hWnd, result); }
    BOOL MapDialogRect(RECT* rect) const { return ::MapDialogRect(m_hWnd, rect); }

protected:
    INT_PTR StartModal(LPCWSTR resource, HWND parent, LPARAM parameter);
    HWND StartModeless(LPCWSTR resource, HWND parent, LPARAM parameter);
};

template <class T, class TBase = CWindow>
class CDialogImpl : public CDialogImplBase {
public:
    INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM parameter = 0)
    {
        return StartModal(MAKEINTRESOURCEW(T::IDD), parent, parameter);
    }
    HWND Create(HWND parent, LPARAM parameter = 0)
    {
        return StartModeless(MAKEINTRESOURCEW(T::IDD), parent, parameter);
    }
};

}  // namespace ATL
