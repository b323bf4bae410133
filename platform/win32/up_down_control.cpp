// "msctls_updown32": two arrows that step a position through a range. Each step starts from the
// buddy's number when the control sets the buddy's integer (UDS_SETBUDDYINT) and the buddy
// holds one (held within the range), asks the parent first (WM_NOTIFY, UDN_DELTAPOS; a non-zero
// answer refuses it), then moves, writes the position into the buddy window (UDS_SETBUDDYINT,
// with thousands separators unless UDS_NOTHOUSANDS) and tells the parent with WM_VSCROLL
// (WM_HSCROLL for UDS_HORZ) SB_THUMBPOSITION. With
// UDS_AUTOBUDDY the buddy is the window made just before it; UDS_ALIGNRIGHT or UDS_ALIGNLEFT
// puts the arrows inside the buddy's edge.

#include <algorithm>
#include <climits>
#include <cwchar>
#include <string>

#include "platform/win32/common_controls.h"
#include "platform/win32/control_support.h"
#include "platform/win32/frame_drawing.h"
#include "platform/win32/painting.h"
#include "platform/win32/window_position.h"

namespace win32_detail {
namespace {

// Commas go in from the right, so an insertion does not shift the places still to come: 1234567
// gets one at 4, then one at 1, giving 1,234,567. The sign is added last and cannot attract a
// comma. Widening before the negation keeps INT_MIN from overflowing.
std::wstring grouped(int value, bool separators)
{
    std::wstring digits = std::to_wstring(value < 0 ? -static_cast<long long>(value) : value);
    if (separators)
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, L",");
    return value < 0 ? L"-" + digits : digits;
}

// Holds the range, position, buddy and pressed arrow of one control. Clicks go through step, which
// consults the parent; UDM_SETPOS and UDM_SETPOS32 set the position directly and tell the parent
// nothing.
class UpDown final : public ControlState {
public:
    UpDown(HWND window, const CREATESTRUCTW&) : ControlState(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_CREATE:
            if ((style() & UDS_AUTOBUDDY) != 0) attach(made_before());
            return 0;
        case WM_PAINT: paint(reinterpret_cast<HDC>(wParam)); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            RECT client;
            GetClientRect(window, &client);
            const bool horizontal = (style() & UDS_HORZ) != 0;
            // Up is the top half of a vertical control but the right half of a horizontal one.
            // With a height of 20, y = 9 steps up and y = 10 steps down.
            pressed_up = horizontal ? GET_X_LPARAM(lParam) >= client.right / 2
                                    : GET_Y_LPARAM(lParam) < client.bottom / 2;
            pressed = true;
            InvalidateRect(window, nullptr, TRUE);
            step(pressed_up ? 1 : -1);
            return 0;
        }
        case WM_LBUTTONUP:
            pressed = false;
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case UDM_SETRANGE:
            // The 16-bit form packs upper in the low word and lower in the high word. The cast to
            // SHORT restores the sign, so 0xFFFF is read as -1.
            upper = static_cast<SHORT>(LOWORD(lParam));
            lower = static_cast<SHORT>(HIWORD(lParam));
            return 0;
        case UDM_GETRANGE: return MAKELPARAM(upper, lower);
        case UDM_SETRANGE32:
            lower = static_cast<int>(wParam);
            upper = static_cast<int>(lParam);
            return 0;
        case UDM_GETRANGE32:
            // Either pointer may be null when the caller wants just one end of the range.
            if (wParam != 0) *reinterpret_cast<int*>(wParam) = lower;
            if (lParam != 0) *reinterpret_cast<int*>(lParam) = upper;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32: {
            const int previous = position;
            // An out-of-range value is pulled to the nearer end, not refused. UDM_SETPOS reads a
            // signed 16-bit number, UDM_SETPOS32 a full int.
            position = clamp(message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam))
                                                   : static_cast<int>(lParam));
            write_buddy();
            return previous;
        }
        // The low word holds 16 bits of the position, so 70000 is answered as 4464; UDM_GETPOS32
        // gives the whole value. The zero high word reports no error.
        case UDM_GETPOS: return MAKELPARAM(position, 0);
        case UDM_GETPOS32:
            if (lParam != 0) *reinterpret_cast<BOOL*>(lParam) = FALSE;
            return position;
        case UDM_SETBUDDY: {
            const HWND previous = buddy;
            attach(reinterpret_cast<HWND>(wParam));
            return reinterpret_cast<LRESULT>(previous);
        }
        case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(buddy);
        default: return DefWindowProcW(window, message, wParam, lParam);
        }
    }

private:
    DWORD style() const { return style_of(window); }

    // The range may run backwards, as the initial 100 to 0 does, but std::clamp requires its low
    // bound to come first.
    int clamp(int value) const
    {
        return std::clamp(value, std::min(lower, upper), std::max(lower, upper));
    }

    // The sibling made just before: above it when a dialog makes its controls in order, else
    // (new windows going on top) below it.
    HWND made_before() const
    {
        const HWND above = GetWindow(window, GW_HWNDPREV);
        return above != nullptr ? above : GetWindow(window, GW_HWNDNEXT);
    }

    // Remembers the buddy and, with an alignment style, carves the control's width out of it. A
    // null buddy detaches the current one.
    void attach(HWND next)
    {
        buddy = next;
        if (buddy == nullptr || (style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) == 0) return;
        RECT own;
        GetWindowRect(window, &own);
        const int width = own.right - own.left;
        RECT rect;
        GetWindowRect(buddy, &rect);
        const HWND parent = GetParent(window);
        // MoveWindow places a child in its parent's client coordinates, so the screen rectangle is
        // converted first; its two corners are passed as two points.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        // A buddy 100 wide beside arrows 20 wide shrinks to 80, and the pair together still fills
        // the original 100. A buddy narrower than the arrows ends at 0, never negative.
        const int buddy_width = std::max<int>(0, rect.right - rect.left - width);
        // UDS_ALIGNRIGHT wins when both alignment styles are set.
        if ((style() & UDS_ALIGNRIGHT) != 0) {
            MoveWindow(buddy, rect.left, rect.top, buddy_width, rect.bottom - rect.top, TRUE);
            MoveWindow(window, rect.left + buddy_width, rect.top, width, rect.bottom - rect.top,
                       TRUE);
        } else {
            MoveWindow(window, rect.left, rect.top, width, rect.bottom - rect.top, TRUE);
            MoveWindow(buddy, rect.left + width, rect.top, buddy_width, rect.bottom - rect.top,
                       TRUE);
        }
    }

    // The parent is asked first, also at an end of the range: it may step a value of its own.
    void step(int direction)
    {
        // Picks up a number typed into the buddy since the last step, so the step and the
        // notification start from what the user sees.
        read_buddy();
        // The up arrow moves towards upper, whichever end is larger. In the initial range, with
        // lower at 100 and upper at 0, it therefore asks for -1.
        NMUPDOWN change{{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), UDN_DELTAPOS},
                        position,
                        upper >= lower ? direction : -direction};
        const HWND parent = GetParent(window);
        if (SendMessageW(parent, WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change)) !=
            0)
            return;
        // Computed after the parent has answered, from the structure it was given a pointer to, so
        // its edits count: at position 10, an iDelta changed to 5 leads to 15.
        int next = change.iPos + change.iDelta;
        const int low = std::min(lower, upper);
        const int high = std::max(lower, upper);
        // Without UDS_WRAP a step past the end is dropped whole, not shortened: in 0 to 100, 98 +
        // 5 stays at 98. With it, any overshoot lands on the opposite end, so 100 + 1 gives 0.
        if (next < low || next > high) {
            if ((style() & UDS_WRAP) == 0) return;
            next = next < low ? high : low;
        }
        // Position and buddy are updated before the scroll message goes out, so a parent that
        // queries either while handling it gets the new value. The message itself carries just the
        // low 16 bits of the position.
        position = next;
        write_buddy();
        SendMessageW(parent, (style() & UDS_HORZ) != 0 ? WM_HSCROLL : WM_VSCROLL,
                     MAKEWPARAM(SB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(window));
    }

    // Adopts the buddy's text if all of it is a number. Separators are removed first, so "1,250"
    // reads as 1250; an empty text or "12 kg" leaves the position unchanged.
    void read_buddy()
    {
        if (buddy == nullptr || (style() & UDS_SETBUDDYINT) == 0) return;
        const int length = GetWindowTextLengthW(buddy);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        // The buffer has one extra place for the terminator, which the resize below cuts off
        // again.
        GetWindowTextW(buddy, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(length));
        std::erase(text, L',');
        wchar_t* end = nullptr;
        const long value = std::wcstol(text.c_str(), &end, 10);
        // The first test rejects text without digits, the second rejects trailing characters. The
        // value is limited to int before the range applies, because long can be wider than int.
        if (end != text.c_str() && *end == L'\0')
            position = clamp(static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX)));
    }

    void write_buddy()
    {
        if (buddy == nullptr || (style() & UDS_SETBUDDYINT) == 0) return;
        const std::wstring text = grouped(position, (style() & UDS_NOTHOUSANDS) == 0);
        SetWindowTextW(buddy, text.c_str());
    }

    // Draws into the device context passed in wParam if there is one; otherwise it opens its own
    // with BeginPaint, and EndPaint closes only that one.
    void paint(HDC given)
    {
        PAINTSTRUCT paint_struct{};
        const HDC dc = given != nullptr ? given : BeginPaint(window, &paint_struct);
        RECT client;
        GetClientRect(window, &client);
        const bool horizontal = (style() & UDS_HORZ) != 0;
        RECT first = client;
        RECT second = client;
        // Splits at the same midpoint as the click test in handle, so the arrow drawn under the
        // cursor is the one that steps.
        if (horizontal)
            first.right = second.left = client.right / 2;
        else
            first.bottom = second.top = client.bottom / 2;
        const UINT inactive = IsWindowEnabled(window) != FALSE ? 0 : DFCS_INACTIVE;
        // The first half is the up arrow when vertical but the down arrow when horizontal.
        // Comparing pressed_up with horizontal thus marks the first half here and the second half
        // below, never both.
        DrawFrameControl(dc, &first, DFC_SCROLL,
                         (horizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLUP) | inactive |
                             (pressed && pressed_up != horizontal ? DFCS_PUSHED : 0u));
        DrawFrameControl(dc, &second, DFC_SCROLL,
                         (horizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN) | inactive |
                             (pressed && pressed_up == horizontal ? DFCS_PUSHED : 0u));
        if (given == nullptr) EndPaint(window, &paint_struct);
    }

    HWND buddy = nullptr;
    // The range starts reversed, with lower above upper, so until it is set the up arrow counts
    // down.
    int lower = 100;
    int upper = 0;
    int position = 0;
    bool pressed = false;
    bool pressed_up = false;
};

}  // namespace

void register_up_down_class()
{
    // With CS_DBLCLKS the second of two quick clicks arrives as WM_LBUTTONDBLCLK, which is why
    // handle steps on that message as well.
    register_control_class(UPDOWN_CLASSW, control_procedure<UpDown>, CS_DBLCLKS, -1);
}

}  // namespace win32_detail
