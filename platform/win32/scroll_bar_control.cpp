// "ScrollBar": a bar of its own (SBS_VERT or horizontal). Its arrows and page areas send the
// parent WM_VSCROLL or WM_HSCROLL with the scroll code and then SB_ENDSCROLL; its thumb, dragged,
// sends SB_THUMBTRACK at each move and SB_THUMBPOSITION where it is let go. The position is the
// parent's to set: the bar moves only when told (SBM_SETPOS, SetScrollInfo).

#include "platform/win32/control_support.h"
#include "platform/win32/input.h"
#include "platform/win32/painting.h"
#include "platform/win32/window_position.h"
#include "platform/win32/scroll_bars.h"

namespace win32_detail {
namespace {

class ScrollBar final : public ControlState {
public:
    ScrollBar(HWND window, const CREATESTRUCTW&) : ControlState(window) { state.max = 0; }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_PAINT: paint(reinterpret_cast<HDC>(wParam)); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: press({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
        case WM_MOUSEMOVE:
            if (dragging) {
                state.track =
                    thumb_position(layout(), state, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                send(SB_THUMBTRACK, state.track);
            }
            return 0;
        case WM_LBUTTONUP:
            if (!dragging) return 0;
            dragging = false;
            ReleaseCapture();
            send(SB_THUMBPOSITION, state.track);
            send(SB_ENDSCROLL, 0);
            return 0;
        case WM_KEYDOWN: key(static_cast<int>(wParam)); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case SBM_SETPOS: {
            const int previous = state.pos;
            SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
            apply(info, lParam != 0);
            return previous;
        }
        case SBM_GETPOS: return state.pos;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            SCROLLINFO info{
                sizeof info, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0,
                0,           0};
            apply(info, message == SBM_SETRANGEREDRAW);
            return state.pos;
        }
        case SBM_GETRANGE:
            if (wParam != 0) *reinterpret_cast<int*>(wParam) = state.min;
            if (lParam != 0) *reinterpret_cast<int*>(lParam) = state.max;
            return 0;
        case SBM_SETSCROLLINFO:
            return apply(*reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0);
        case SBM_GETSCROLLINFO:
            read_scroll_info(state, *reinterpret_cast<SCROLLINFO*>(lParam));
            return TRUE;
        default: return DefWindowProcW(window, message, wParam, lParam);
        }
    }

private:
    bool vertical() const { return (style_of(window) & SBS_VERT) != 0; }

    ScrollLayout layout() const
    {
        RECT client;
        GetClientRect(window, &client);
        return scroll_layout(client, vertical(), state);
    }

    int apply(const SCROLLINFO& info, bool redraw)
    {
        const int position = apply_scroll_info(state, info);
        if (redraw) InvalidateRect(window, nullptr, TRUE);
        return position;
    }

    void send(WORD code, int position)
    {
        SendMessageW(GetParent(window), vertical() ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(window));
    }

    void press(POINT point)
    {
        const ScrollPart part = scroll_part(layout(), point);
        if (part == ScrollPart::none) return;
        if (part == ScrollPart::thumb) {
            dragging = true;
            state.track = state.pos;
            SetCapture(window);
            return;
        }
        send(scroll_code(part), 0);
        send(SB_ENDSCROLL, 0);
    }

    void key(int code)
    {
        WORD scroll = SB_ENDSCROLL;
        switch (code) {
        case VK_UP:
        case VK_LEFT: scroll = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: scroll = SB_LINEDOWN; break;
        case VK_PRIOR: scroll = SB_PAGEUP; break;
        case VK_NEXT: scroll = SB_PAGEDOWN; break;
        case VK_HOME: scroll = SB_TOP; break;
        case VK_END: scroll = SB_BOTTOM; break;
        default: return;
        }
        send(scroll, 0);
        send(SB_ENDSCROLL, 0);
    }

    void paint(HDC given)
    {
        PAINTSTRUCT paint_struct{};
        const HDC dc = given != nullptr ? given : BeginPaint(window, &paint_struct);
        control_brush(window, dc, WM_CTLCOLORSCROLLBAR);
        paint_scroll_bar(dc, layout(), IsWindowEnabled(window) != FALSE);
        if (given == nullptr) EndPaint(window, &paint_struct);
    }

    ScrollState state;
    bool dragging = false;
};

}  // namespace

void register_scroll_bar_class()
{
    register_control_class(L"ScrollBar", control_procedure<ScrollBar>, CS_DBLCLKS, -1);
}

}  // namespace win32_detail
