// "Button": push buttons (the default one framed), check boxes (two or three states), radio
// buttons, group boxes and owner-drawn buttons. A click is a press and a release over the
// button, or the space bar; it notifies BN_CLICKED after an automatic check box or radio button
// has changed its check.

#include "platform/win32/control_support.h"
#include "platform/win32/frame_drawing.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window_position.h"

namespace win32_detail {
namespace {

class Button final : public ControlState {
public:
    Button(HWND window, const CREATESTRUCTW&) : ControlState(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETDLGCODE: return dialog_code();
        case WM_PAINT: paint(reinterpret_cast<HDC>(wParam)); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return result;
        }
        case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (message == WM_KILLFOCUS && pushed()) set_state(state & ~BST_PUSHED);
            InvalidateRect(window, nullptr, TRUE);
            if ((style_of(window) & BS_NOTIFY) != 0)
                notify_parent(window, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON ||
                type() == BS_OWNERDRAW || (style_of(window) & BS_NOTIFY) != 0) {
                notify_parent(window, BN_DOUBLECLICKED);
                return 0;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (type() == BS_GROUPBOX) return 0;
            SetFocus(window);
            SetCapture(window);
            tracking = true;
            set_state(state | BST_PUSHED);
            return 0;
        case WM_MOUSEMOVE:
            if (tracking) set_state(inside(lParam) ? state | BST_PUSHED : state & ~BST_PUSHED);
            return 0;
        case WM_LBUTTONUP:
            if (!tracking) return 0;
            tracking = false;
            ReleaseCapture();
            if (inside(lParam))
                click();
            else
                set_state(state & ~BST_PUSHED);
            return 0;
        case WM_CAPTURECHANGED:
            if (tracking) {
                tracking = false;
                set_state(state & ~BST_PUSHED);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && type() != BS_GROUPBOX) set_state(state | BST_PUSHED);
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && pushed()) click();
            return 0;
        case WM_CHAR: return 0;
        case BM_CLICK:
            if (type() != BS_GROUPBOX && IsWindowEnabled(window) != FALSE) click();
            return 0;
        case BM_GETCHECK: return state & (BST_CHECKED | BST_INDETERMINATE);
        case BM_SETCHECK: {
            LRESULT check = static_cast<LRESULT>(wParam) & (BST_CHECKED | BST_INDETERMINATE);
            if (type() != BS_3STATE && type() != BS_AUTO3STATE && check == BST_INDETERMINATE)
                check = BST_CHECKED;
            set_state((state & ~(BST_CHECKED | BST_INDETERMINATE)) | check);
            if (type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON) set_tab_stop(check != 0);
            return 0;
        }
        case BM_GETSTATE: return state | (GetFocus() == window ? BST_FOCUS : 0);
        case BM_SETSTATE:
            set_state(wParam != 0 ? state | BST_PUSHED : state & ~BST_PUSHED);
            return 0;
        case BM_SETSTYLE: {
            const DWORD style =
                (style_of(window) & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF);
            SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style));
            if (LOWORD(lParam) != 0) InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        case WM_NCHITTEST:
            if (type() == BS_GROUPBOX) return HTTRANSPARENT;
            return DefWindowProcW(window, message, wParam, lParam);
        default: return DefWindowProcW(window, message, wParam, lParam);
        }
    }

private:
    DWORD type() const { return style_of(window) & BS_TYPEMASK; }
    bool pushed() const { return (state & BST_PUSHED) != 0; }
    bool push_like() const
    {
        return type() == BS_PUSHBUTTON || type() == BS_DEFPUSHBUTTON || type() == BS_OWNERDRAW;
    }

    bool inside(LPARAM point) const
    {
        RECT client;
        GetClientRect(window, &client);
        return PtInRect(&client, {GET_X_LPARAM(point), GET_Y_LPARAM(point)}) != FALSE;
    }

    LRESULT dialog_code() const
    {
        switch (type()) {
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    }

    void set_state(LRESULT next)
    {
        if (next == state) return;
        state = next;
        InvalidateRect(window, nullptr, TRUE);
    }

    void set_tab_stop(bool on)
    {
        const DWORD style = style_of(window);
        const DWORD next = on ? style | WS_TABSTOP : style & ~WS_TABSTOP;
        if (next != style) SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(next));
    }

    void click()
    {
        set_state(state & ~BST_PUSHED);
        switch (type()) {
        case BS_AUTOCHECKBOX:
            SendMessageW(window, BM_SETCHECK,
                         (state & BST_CHECKED) != 0 ? BST_UNCHECKED : BST_CHECKED, 0);
            break;
        case BS_AUTO3STATE:
            SendMessageW(window, BM_SETCHECK,
                         (state & BST_CHECKED) != 0         ? BST_INDETERMINATE
                         : (state & BST_INDETERMINATE) != 0 ? BST_UNCHECKED
                                                            : BST_CHECKED,
                         0);
            break;
        case BS_AUTORADIOBUTTON: check_radio_in_group(); break;
        default: break;
        }
        notify_parent(window, BN_CLICKED);
    }

    // Checks this button and unchecks the automatic radio buttons of its group.
    void check_radio_in_group()
    {
        const HWND parent = GetParent(window);
        if (parent != nullptr) {
            HWND start = window;
            while ((style_of(start) & WS_GROUP) == 0) {
                const HWND previous = GetWindow(start, GW_HWNDPREV);
                if (previous == nullptr) break;
                start = previous;
            }
            for (HWND sibling = start; sibling != nullptr;
                 sibling = GetWindow(sibling, GW_HWNDNEXT)) {
                if (sibling != start && (style_of(sibling) & WS_GROUP) != 0) break;
                if (sibling != window &&
                    (SendMessageW(sibling, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0 &&
                    (style_of(sibling) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
        SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
    }

    void paint(HDC given)
    {
        PAINTSTRUCT paint_struct{};
        const HDC dc = given != nullptr ? given : BeginPaint(window, &paint_struct);
        RECT client;
        GetClientRect(window, &client);
        const bool enabled = IsWindowEnabled(window) != FALSE;
        const bool focused = GetFocus() == window;
        const std::wstring text = text_of(window);
        const DWORD style = style_of(window);
        if (type() == BS_OWNERDRAW) {
            DRAWITEMSTRUCT item{ODT_BUTTON,
                                static_cast<UINT>(GetDlgCtrlID(window)),
                                0,
                                ODA_DRAWENTIRE,
                                (pushed() ? ODS_SELECTED : 0u) | (focused ? ODS_FOCUS : 0u) |
                                    (enabled ? 0u : ODS_DISABLED),
                                window,
                                dc,
                                client,
                                0};
            SendMessageW(GetParent(window), WM_DRAWITEM, item.CtlID,
                         reinterpret_cast<LPARAM>(&item));
        } else if (push_like()) {
            FillRect(dc, &client, control_brush(window, dc, WM_CTLCOLORBTN));
            RECT face = client;
            if (type() == BS_DEFPUSHBUTTON) {
                FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                InflateRect(&face, -1, -1);
            }
            DrawFrameControl(dc, &face, DFC_BUTTON,
                             DFCS_BUTTONPUSH | (pushed() ? DFCS_PUSHED : 0u));
            InflateRect(&face, -2, -2);
            RECT label = face;
            if (pushed()) OffsetRect(&label, 1, 1);
            draw_control_text(dc, *this, text, label,
                              horizontal(style, DT_CENTER) | vertical(style), enabled);
            if (focused) {
                InflateRect(&face, -1, -1);
                DrawFocusRect(dc, &face);
            }
        } else if (type() == BS_GROUPBOX) {
            paint_group_box(dc, client, text, enabled);
        } else {
            paint_check(dc, client, text, enabled, focused, style);
        }
        if (given == nullptr) EndPaint(window, &paint_struct);
    }

    static UINT horizontal(DWORD style, UINT fallback)
    {
        switch (style & BS_CENTER) {
        case BS_LEFT: return DT_LEFT;
        case BS_RIGHT: return DT_RIGHT;
        case BS_CENTER: return DT_CENTER;
        default: return fallback;
        }
    }

    static UINT vertical(DWORD style)
    {
        const UINT lines = (style & BS_MULTILINE) != 0 ? DT_WORDBREAK : DT_SINGLELINE;
        switch (style & BS_VCENTER) {
        case BS_TOP: return lines;
        case BS_BOTTOM: return lines | DT_BOTTOM;
        default: return lines | DT_VCENTER;
        }
    }

    void paint_group_box(HDC dc, const RECT& client, const std::wstring& text, bool enabled)
    {
        const HBRUSH brush = control_brush(window, dc, WM_CTLCOLORSTATIC);
        const int height = font_height(control_font(*this));
        RECT frame{client.left, client.top + height / 2, client.right, client.bottom};
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (text.empty()) return;
        const HGDIOBJ previous = SelectObject(dc, control_font(*this));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, previous);
        RECT label{client.left + 6, client.top, client.left + 10 + extent.cx, client.top + height};
        FillRect(dc, &label, brush);
        label.left += 2;
        draw_control_text(dc, *this, text, label, DT_LEFT | DT_TOP | DT_SINGLELINE, enabled);
    }

    void paint_check(HDC dc, const RECT& client, const std::wstring& text, bool enabled,
                     bool focused, DWORD style)
    {
        FillRect(dc, &client, control_brush(window, dc, WM_CTLCOLORSTATIC));
        const int box = GetSystemMetrics(SM_CXMENUCHECK);
        const bool left_text = (style & BS_LEFTTEXT) != 0;
        const int top = client.top + (client.bottom - client.top - box) / 2;
        RECT mark{left_text ? client.right - box : client.left, top, 0, top + box};
        mark.right = mark.left + box;
        UINT kind = type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON ? DFCS_BUTTONRADIO
                                                                             : DFCS_BUTTONCHECK;
        if ((state & BST_INDETERMINATE) != 0) kind |= DFCS_BUTTON3STATE | DFCS_CHECKED;
        if ((state & BST_CHECKED) != 0) kind |= DFCS_CHECKED;
        if (pushed()) kind |= DFCS_PUSHED;
        if (!enabled) kind |= DFCS_INACTIVE;
        DrawFrameControl(dc, &mark, DFC_BUTTON, kind);
        RECT label = client;
        if (left_text)
            label.right = mark.left - standin::check_mark_gap();
        else
            label.left = mark.right + standin::check_mark_gap();
        draw_control_text(dc, *this, text, label, horizontal(style, DT_LEFT) | vertical(style),
                          enabled);
        if (focused && !text.empty()) {
            const HGDIOBJ previous = SelectObject(dc, control_font(*this));
            RECT measured = label;
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
                      DT_CALCRECT | DT_SINGLELINE);
            SelectObject(dc, previous);
            const int height = measured.bottom - measured.top;
            RECT focus{label.left - 1, (client.top + client.bottom - height) / 2 - 1,
                       label.left + (measured.right - measured.left) + 1,
                       (client.top + client.bottom + height) / 2 + 1};
            DrawFocusRect(dc, &focus);
        }
    }

    LRESULT state = BST_UNCHECKED;
    bool tracking = false;
};

}  // namespace

void register_button_class()
{
    register_control_class(L"Button", control_procedure<Button>, CS_DBLCLKS, -1);
}

}  // namespace win32_detail
