// "Static": texts (left, centred, right; one line or word-wrapped), icons, bitmaps, filled and
// etched rectangles and frames, and owner-drawn statics. Only with SS_NOTIFY does it take the
// mouse (STN_CLICKED, STN_DBLCLK); otherwise it is transparent to hit tests. A bitmap static
// made with the text "#N" shows bitmap resource N of the module that made it, and deletes it
// when it goes.

#include <cwchar>

#include "platform/win32/control_support.h"
#include "platform/win32/gdi.h"
#include "platform/win32/resource.h"
#include "platform/win32/frame_drawing.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/icons.h"
#include "platform/win32/painting.h"
#include "platform/win32/window_position.h"
#include "platform/win32/system_colors.h"

namespace win32_detail {
namespace {

class Static final : public ControlState {
public:
    Static(HWND window, const CREATESTRUCTW& create) : ControlState(window)
    {
        if ((create.style & SS_TYPEMASK) != SS_BITMAP || create.lpszName == nullptr || create.lpszName[0] != L'#')
            return;
        const long id = std::wcstol(create.lpszName + 1, nullptr, 10);
        if (id <= 0 || id > 0xFFFF) return;
        image = LoadBitmapW(create.hInstance, MAKEINTRESOURCEW(static_cast<WORD>(id)));
        loaded = image;
    }
    ~Static() override
    {
        if (loaded != nullptr) DeleteObject(loaded);
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETDLGCODE: return DLGC_STATIC;
        case WM_NCHITTEST:
            if ((style_of(window) & SS_NOTIFY) == 0) return HTTRANSPARENT;
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_LBUTTONDOWN: notify(STN_CLICKED); return 0;
        case WM_LBUTTONDBLCLK: notify(STN_DBLCLK); return 0;
        case WM_PAINT: paint(reinterpret_cast<HDC>(wParam)); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return result;
        }
        case STM_SETICON: return set_image(IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(image_type == IMAGE_ICON ? image : nullptr);
        case STM_SETIMAGE:
            return set_image(static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam));
        case STM_GETIMAGE: return reinterpret_cast<LRESULT>(image_type == wParam ? image : nullptr);
        default: return DefWindowProcW(window, message, wParam, lParam);
        }
    }

private:
    DWORD type() const { return style_of(window) & SS_TYPEMASK; }

    void notify(WORD code)
    {
        if ((style_of(window) & SS_NOTIFY) != 0) notify_parent(window, code);
    }

    LRESULT set_image(UINT kind, HANDLE handle)
    {
        const HANDLE previous = image;
        image = handle;
        image_type = kind;
        InvalidateRect(window, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }

    void paint(HDC given)
    {
        PAINTSTRUCT paint_struct{};
        const HDC dc = given != nullptr ? given : BeginPaint(window, &paint_struct);
        RECT client;
        GetClientRect(window, &client);
        const DWORD style = style_of(window);
        if (type() == SS_OWNERDRAW) {
            DRAWITEMSTRUCT item{ODT_STATIC,
                                static_cast<UINT>(GetDlgCtrlID(window)),
                                0,
                                ODA_DRAWENTIRE,
                                IsWindowEnabled(window) != FALSE ? 0u : ODS_DISABLED,
                                window,
                                dc,
                                client,
                                0};
            SendMessageW(GetParent(window), WM_DRAWITEM, item.CtlID,
                         reinterpret_cast<LPARAM>(&item));
        } else {
            paint_kind(dc, client, style);
        }
        if ((style & SS_SUNKEN) != 0) DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
        if (given == nullptr) EndPaint(window, &paint_struct);
    }

    void paint_kind(HDC dc, RECT client, DWORD style)
    {
        const HBRUSH background = control_brush(window, dc, WM_CTLCOLORSTATIC);
        switch (type()) {
        case SS_BLACKRECT: fill_sys(dc, client, COLOR_WINDOWFRAME); return;
        case SS_GRAYRECT: fill_sys(dc, client, COLOR_3DSHADOW); return;
        case SS_WHITERECT: fill_sys(dc, client, COLOR_3DHILIGHT); return;
        case SS_BLACKFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
        case SS_GRAYFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_3DSHADOW)); return;
        case SS_WHITEFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_3DHILIGHT)); return;
        case SS_ETCHEDFRAME: DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT); return;
        default: break;
        }
        FillRect(dc, &client, background);
        // A separator one dialog unit thick is wider than its two-pixel line at high DPI; the
        // rest of its strip is painted too, as a parent that clips its children leaves it.
        if (type() == SS_ETCHEDHORZ || type() == SS_ETCHEDVERT) {
            DrawEdge(dc, &client, EDGE_ETCHED, type() == SS_ETCHEDHORZ ? BF_TOP : BF_LEFT);
            return;
        }
        if (type() == SS_ICON || type() == SS_BITMAP) {
            paint_image(dc, client, style);
            return;
        }
        // A text the control cannot show whole ends in "…" at a word, never silently short.
        UINT format = DT_WORD_ELLIPSIS | ((style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0);
        switch (type()) {
        case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_SINGLELINE; break;
        default: format |= DT_LEFT | DT_WORDBREAK; break;
        }
        if ((style & SS_CENTERIMAGE) != 0)
            format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        // The colour the parent chose for the text, unless disabled.
        const HGDIOBJ previous = SelectObject(dc, control_font(*this));
        const bool enabled = IsWindowEnabled(window) != FALSE;
        const COLORREF color = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
        const COLORREF before = SetTextColor(dc, color);
        const int mode = SetBkMode(dc, TRANSPARENT);
        const std::wstring text = text_of(window);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, format);
        SetBkMode(dc, mode);
        SetTextColor(dc, before);
        SelectObject(dc, previous);
    }

    void paint_image(HDC dc, const RECT& client, DWORD style)
    {
        if (image == nullptr) return;
        if (image_type == IMAGE_ICON) {
            DrawIconEx(dc, client.left, client.top, static_cast<HICON>(image), 0, 0, 0, nullptr,
                       DI_NORMAL);
            return;
        }
        BITMAP info{};
        if (GetObjectW(image, sizeof info, &info) == 0) return;
        const HDC memory = CreateCompatibleDC(dc);
        const HGDIOBJ previous = SelectObject(memory, image);
        int x = client.left;
        int y = client.top;
        if ((style & SS_CENTERIMAGE) != 0) {
            x = (client.left + client.right - info.bmWidth) / 2;
            y = (client.top + client.bottom - info.bmHeight) / 2;
        }
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
    }

    HANDLE image = nullptr;
    UINT image_type = IMAGE_BITMAP;
    // The bitmap loaded from the resource named by the text.
    HANDLE loaded = nullptr;
};

}  // namespace

void register_static_class()
{
    register_control_class(L"Static", control_procedure<Static>, CS_DBLCLKS, -1);
}

}  // namespace win32_detail
