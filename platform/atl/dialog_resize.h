#pragma once

// A dialog's controls that follow its size: each control of the resize map moves or grows by
// what the client area has grown since DlgResize_Init (DLSZ_SIZE_X widens it, DLSZ_MOVE_X moves
// it, DLSZ_CENTER_X moves it by half; the same down). With a minimum track size the dialog
// cannot be made smaller than it was at DlgResize_Init. Chain the map: CHAIN_MSG_MAP(
// CDialogResize<T>). No size gripper is drawn here.

#include <vector>

#include "platform/atl/message_map.h"
#include "platform/atl/window.h"

namespace WTL {

constexpr DWORD DLSZ_SIZE_X = 0x00000001;
constexpr DWORD DLSZ_SIZE_Y = 0x00000002;
constexpr DWORD DLSZ_MOVE_X = 0x00000004;
constexpr DWORD DLSZ_MOVE_Y = 0x00000008;
constexpr DWORD DLSZ_REPAINT = 0x00000010;
constexpr DWORD DLSZ_CENTER_X = 0x00000020;
constexpr DWORD DLSZ_CENTER_Y = 0x00000040;

struct _AtlDlgResizeMap {
    int m_nCtlID;
    DWORD m_dwResizeFlags;
};

#define BEGIN_DLGRESIZE_MAP(thisClass)                      \
    static const ::WTL::_AtlDlgResizeMap* GetDlgResizeMap() \
    {                                                       \
        static const ::WTL::_AtlDlgResizeMap theMap[] = {
#define DLGRESIZE_CONTROL(id, flags) {id, flags},
#define END_DLGRESIZE_MAP() \
    {-1, 0},                \
    }                       \
    ;                       \
    return theMap;          \
    }

template <class T>
class CDialogResize {
public:
    BEGIN_MSG_MAP(CDialogResize)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    END_MSG_MAP()

    // The present client size and the controls' places become the reference; the window gets
    // `forceStyle`. The gripper is not drawn here.
    void DlgResize_Init(bool addGripper = true, bool useMinTrackSize = true,
                        DWORD forceStyle = WS_CLIPCHILDREN)
    {
        (void)addGripper;
        ATL::CWindow dialog(static_cast<T*>(this)->m_hWnd);
        if (forceStyle != 0) dialog.ModifyStyle(0, forceStyle);
        RECT client{};
        dialog.GetClientRect(&client);
        m_sizeDialog = {client.right, client.bottom};
        m_ptMinTrackSize = {-1, -1};
        if (useMinTrackSize) {
            RECT window{};
            dialog.GetWindowRect(&window);
            m_ptMinTrackSize = {window.right - window.left, window.bottom - window.top};
        }
        m_controls.clear();
        for (const _AtlDlgResizeMap* entry = T::GetDlgResizeMap(); entry->m_nCtlID != -1; ++entry) {
            const HWND control = dialog.GetDlgItem(entry->m_nCtlID);
            if (control == nullptr) continue;
            RECT rect{};
            ::GetWindowRect(control, &rect);
            dialog.ScreenToClient(&rect);
            m_controls.push_back({entry->m_nCtlID, entry->m_dwResizeFlags, rect});
        }
    }

    void DlgResize_UpdateLayout(int width, int height)
    {
        ATL::CWindow dialog(static_cast<T*>(this)->m_hWnd);
        const int dx = width - m_sizeDialog.cx;
        const int dy = height - m_sizeDialog.cy;
        for (const Control& control : m_controls) {
            RECT rect = control.rect;
            const DWORD flags = control.flags;
            if ((flags & DLSZ_SIZE_X) != 0) rect.right += dx;
            if ((flags & DLSZ_MOVE_X) != 0) OffsetRect(&rect, dx, 0);
            if ((flags & DLSZ_CENTER_X) != 0) OffsetRect(&rect, dx / 2, 0);
            if ((flags & DLSZ_SIZE_Y) != 0) rect.bottom += dy;
            if ((flags & DLSZ_MOVE_Y) != 0) OffsetRect(&rect, 0, dy);
            if ((flags & DLSZ_CENTER_Y) != 0) OffsetRect(&rect, 0, dy / 2);
            const HWND window = dialog.GetDlgItem(control.id);
            ::SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
            if ((flags & DLSZ_REPAINT) != 0) InvalidateRect(window, nullptr, TRUE);
        }
    }

    LRESULT OnSize(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        if (wParam != SIZE_MINIMIZED)
            static_cast<T*>(this)->DlgResize_UpdateLayout(GET_X_LPARAM(lParam),
                                                          GET_Y_LPARAM(lParam));
        return 0;
    }

    LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        if (m_ptMinTrackSize.x == -1 || m_ptMinTrackSize.y == -1) {
            bHandled = FALSE;
            return 0;
        }
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = m_ptMinTrackSize;
        return 0;
    }

    SIZE m_sizeDialog{};
    POINT m_ptMinTrackSize{-1, -1};

private:
    struct Control {
        int id;
        DWORD flags;
        RECT rect;
    };
    std::vector<Control> m_controls;
};

}  // namespace WTL
