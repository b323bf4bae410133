#include <algorithm>

#include "platform/win32/controls.h"
#include "platform/win32/cursor.h"
#include "platform/win32/gdi.h"
#include "platform/win32/input.h"
#include "platform/win32/nonclient_painting.h"
#include "platform/win32/painting.h"
#include "platform/win32/scroll_bars.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"
#include "platform/win32/window_tree.h"

using namespace win32_detail;

namespace {

constexpr WPARAM SC_CLOSE = 0xF060;

LRESULT hit_test(const WindowPtr& window, POINT screen)
{
    const RECT rect = window_rect_on_screen(window);
    if (PtInRect(&rect, screen) == FALSE) return HTNOWHERE;
    const RECT client{rect.left + window->client.left, rect.top + window->client.top,
                      rect.left + window->client.right, rect.top + window->client.bottom};
    if (PtInRect(&client, screen) != FALSE) return HTCLIENT;
    if ((window->style & WS_CAPTION) == WS_CAPTION && screen.y < client.top &&
        screen.x >= client.left && screen.x < client.right)
        return HTCAPTION;
    return HTBORDER;
}

HBRUSH background_brush(const WindowPtr& window)
{
    const HBRUSH brush = window->window_class->background;
    const auto value = reinterpret_cast<ULONG_PTR>(brush);
    if (value > 0 && value <= COLOR_MENUBAR + 1)
        return GetSysColorBrush(static_cast<int>(value - 1));
    return brush;
}

void print(HWND handle, HDC dc, LPARAM parts)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return;
    if ((parts & PRF_CHECKVISIBLE) != 0 && IsWindowVisible(handle) == FALSE) return;
    const int saved = SaveDC(dc);
    if ((parts & PRF_NONCLIENT) != 0) {
        paint_nonclient(handle, dc);
        OffsetViewportOrgEx(dc, window->client.left, window->client.top, nullptr);
    }
    const RECT client{0, 0, window->client.right - window->client.left,
                      window->client.bottom - window->client.top};
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    if ((parts & PRF_ERASEBKGND) != 0) send(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    if ((parts & PRF_CLIENT) != 0)
        send(handle, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), parts);
    if ((parts & PRF_CHILDREN) != 0) {
        const std::vector<HWND> children = window->children;
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            const WindowPtr found = window_of(*child);
            if (found == nullptr || (found->style & WS_VISIBLE) == 0) continue;
            const int child_saved = SaveDC(dc);
            OffsetViewportOrgEx(dc, found->rect.left, found->rect.top, nullptr);
            send(*child, WM_PRINT, reinterpret_cast<WPARAM>(dc), parts | PRF_NONCLIENT);
            RestoreDC(dc, child_saved);
        }
    }
    RestoreDC(dc, saved);
}

}  // namespace

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return 0;
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        const RECT edges = nonclient_edges(window->style, window->ex_style);
        rect->left += edges.left;
        rect->top += edges.top;
        rect->right -= edges.right;
        rect->bottom -= edges.bottom;
        return 0;
    }
    case WM_NCHITTEST: {
        const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const LRESULT bar = hit_window_scroll_bar(window, screen);
        return bar != HTNOWHERE ? bar : hit_test(window, screen);
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTVSCROLL || wParam == HTHSCROLL)
            press_window_scroll_bar(window, static_cast<LRESULT>(wParam),
                                    {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_NCPAINT: {
        const HDC dc = GetWindowDC(handle);
        paint_nonclient(handle, dc);
        ReleaseDC(handle, dc);
        return 0;
    }
    case WM_NCACTIVATE:
        // The caption changes colour now; what the client still has to paint (and to erase)
        // stays to be painted.
        if ((window->style & WS_CAPTION) == WS_CAPTION && IsWindowVisible(handle) != FALSE)
            send(handle, WM_NCPAINT, 1, 0);
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && (window->style & WS_MINIMIZE) == 0) {
            const HWND focus = GetFocus();
            if (focus != handle && IsChild(handle, focus) == FALSE) SetFocus(handle);
        }
        return 0;
    case WM_SETTEXT:
        window->text = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
        if ((window->style & WS_CAPTION) == WS_CAPTION)
            RedrawWindow(handle, nullptr, nullptr,
                         RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN | RDW_VALIDATE);
        return TRUE;
    case WM_GETTEXT: {
        auto* text = reinterpret_cast<LPWSTR>(lParam);
        if (text == nullptr || wParam == 0) return 0;
        const std::size_t count = std::min<std::size_t>(window->text.size(), wParam - 1);
        window->text.copy(text, count);
        text[count] = L'\0';
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->text.size());
    case WM_ERASEBKGND: {
        const HBRUSH brush = background_brush(window);
        if (brush == nullptr) return 0;
        RECT client;
        GetClientRect(handle, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_PAINT:
        if (wParam == 0) {
            PAINTSTRUCT paint;
            BeginPaint(handle, &paint);
            EndPaint(handle, &paint);
        }
        return 0;
    case WM_PRINT: print(handle, reinterpret_cast<HDC>(wParam), lParam); return 0;
    case WM_CLOSE: DestroyWindow(handle); return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) send(handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if ((position->flags & SWP_NOCLIENTMOVE) == 0)
            send(handle, WM_MOVE, 0,
                 MAKELPARAM(window->rect.left + window->client.left,
                            window->rect.top + window->client.top));
        if ((position->flags & SWP_NOCLIENTSIZE) == 0)
            send(handle, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(window->client.right - window->client.left,
                            window->client.bottom - window->client.top));
        return 0;
    }
    case WM_SETCURSOR: {
        if ((window->style & WS_CHILD) != 0 &&
            send(window->parent, WM_SETCURSOR, wParam, lParam) != 0)
            return TRUE;
        if (LOWORD(lParam) == HTCLIENT && window->window_class->cursor != nullptr) {
            SetCursor(window->window_class->cursor);
            return TRUE;
        }
        if (LOWORD(lParam) != HTCLIENT) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if ((window->style & WS_CHILD) != 0) {
            const LRESULT answer = send(window->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer != 0) return answer;
        }
        return MA_ACTIVATE;
    case WM_RBUTTONUP: {
        // The release of the right button asks for the window's context menu.
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(handle, &screen);
        return send(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle),
                    MAKELPARAM(screen.x, screen.y));
    }
    // The menu key's release and Shift+F10 ask for the context menu from the keyboard: at no
    // point, (-1, -1).
    case WM_KEYUP:
        if (wParam == VK_APPS)
            return send(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle), MAKELPARAM(-1, -1));
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
            return send(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle), MAKELPARAM(-1, -1));
        return 0;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        if ((window->style & WS_CHILD) != 0) return send(window->parent, message, wParam, lParam);
        return 0;
    case WM_CTLCOLORSCROLLBAR: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        const int back = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW
                                                                                     : COLOR_3DFACE;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(back));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
    }
    default: return 0;
    }
}
