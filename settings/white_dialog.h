#pragma once

// Two mix-ins of the module's ATL dialogs and step panes. WhiteDlg<T> paints the dialog white
// with a grey band along its bottom whose middle is the middle of the OK button (of the Cancel
// button when there is no OK button; no band without either), topped by a light line; controls
// draw on it with a transparent text background, OK and Cancel on the band's grey. A dialog
// chains its message map: CHAIN_MSG_MAP(VSK::WhiteDlg<T>). WTLUtils<T> reads and enables the
// dialog's controls by id.

#include "foundation/wide_string.h"
#include "foundation/window_text.h"
#include "platform/atl/message_map.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"

namespace VSK {

template <class T>
class WhiteDlg {
public:
    static constexpr COLORREF White = 0xFFFFFF;
    static constexpr COLORREF Band = 0xF0F0F0;
    static constexpr COLORREF BandLine = 0xDFDFDF;

    WhiteDlg() = default;
    WhiteDlg(const WhiteDlg&) = delete;
    WhiteDlg& operator=(const WhiteDlg&) = delete;
    ~WhiteDlg()
    {
        if (m_brush != nullptr) DeleteObject(m_brush);
        if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    }

    BEGIN_MSG_MAP(WhiteDlg)
        MESSAGE_HANDLER(WM_CTLCOLORDLG, OnCtlColorDlg)
        MESSAGE_HANDLER(WM_CTLCOLOREDIT, OnCtlColorControl)
        MESSAGE_HANDLER(WM_CTLCOLORLISTBOX, OnCtlColorControl)
        MESSAGE_HANDLER(WM_CTLCOLORBTN, OnCtlColorControl)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorControl)
    END_MSG_MAP()

    // The band's height in pixels: (client bottom - button top) + (client bottom - button
    // bottom), so that the button sits in its middle; 0 without OK and Cancel.
    int BandHeight() const
    {
        const HWND dialog = static_cast<const T*>(this)->m_hWnd;
        HWND button = GetDlgItem(dialog, 1);
        if (button == nullptr) button = GetDlgItem(dialog, 2);
        if (button == nullptr) return 0;
        RECT client{};
        GetClientRect(dialog, &client);
        RECT rect{};
        GetWindowRect(button, &rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        return 2 * client.bottom - rect.top - rect.bottom;
    }

private:
    // The brush is made once, from a bitmap one pixel wide and as tall as the client area.
    LRESULT OnCtlColorDlg(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        if (m_brush == nullptr) MakeBrush(dc);
        SetDCBrushColor(dc, White);
        return reinterpret_cast<LRESULT>(m_brush);
    }

    LRESULT OnCtlColorControl(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        SetBkMode(dc, TRANSPARENT);
        SetDCBrushColor(dc, id == 1 || id == 2 ? Band : White);
        return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }

    void MakeBrush(HDC dc)
    {
        RECT client{};
        GetClientRect(static_cast<T*>(this)->m_hWnd, &client);
        const int height = client.bottom > 0 ? client.bottom : 1;
        m_bitmap = CreateCompatibleBitmap(dc, 1, height);
        const HDC memory = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(memory, m_bitmap);
        const RECT all{0, 0, 1, height};
        const HBRUSH white = CreateSolidBrush(White);
        FillRect(memory, &all, white);
        DeleteObject(white);
        const int band = BandHeight();
        if (band > 0) {
            const RECT bottom{0, height - band, 1, height};
            const HBRUSH grey = CreateSolidBrush(Band);
            FillRect(memory, &bottom, grey);
            DeleteObject(grey);
            SetPixelV(memory, 0, height - band, BandLine);
        }
        SelectObject(memory, old);
        DeleteDC(memory);
        m_brush = CreatePatternBrush(m_bitmap);
    }

    HBRUSH m_brush = nullptr;
    HBITMAP m_bitmap = nullptr;
};

template <class T>
class WTLUtils {
public:
    // The text of the dialog's control; empty without it.
    VSK::String GetDlgItemString(int id) const
    {
        return VSK::String(GetWindowTextString(GetDlgItem(static_cast<const T*>(this)->m_hWnd, id)));
    }

    void EnableDlgItem(int id, bool enable) const
    {
        EnableWindow(GetDlgItem(static_cast<const T*>(this)->m_hWnd, id), enable ? TRUE : FALSE);
    }
};

}  // namespace VSK
