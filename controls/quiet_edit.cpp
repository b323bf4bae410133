#include "controls/quiet_edit.h"

#include "platform/win32/controls.h"

namespace {

// The parent's previous procedure, which the filter passes every other message to.
struct QuietParentRecord {
    WNDPROC previous;
};

LRESULT QuietParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* record =
        reinterpret_cast<const QuietParentRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) return 0;
    return CallWindowProcW(record->previous, window, message, wParam, lParam);
}

// WM_SETTEXT with the parent's procedure and user data swapped for the filter's, and both put
// back afterwards: the parent may keep its own data there.
LRESULT SetTextQuietly(const QuietEditRecord& edit, WPARAM wParam, LPARAM lParam)
{
    const HWND parent = GetParent(edit.window);
    if (parent == nullptr)
        return CallWindowProcW(edit.previous, edit.window, WM_SETTEXT, wParam, lParam);
    QuietParentRecord record{reinterpret_cast<WNDPROC>(GetWindowLongPtrW(parent, GWLP_WNDPROC))};
    const LONG_PTR userData =
        SetWindowLongPtrW(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&record));
    SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&QuietParentProc));
    const LRESULT result = CallWindowProcW(edit.previous, edit.window, WM_SETTEXT, wParam, lParam);
    SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record.previous));
    SetWindowLongPtrW(parent, GWLP_USERDATA, userData);
    return result;
}

}  // namespace

LRESULT QuietEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* record = reinterpret_cast<QuietEditRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (record == nullptr) return 0;
    switch (message) {
    case WM_SETTEXT: return SetTextQuietly(*record, wParam, lParam);
    case WM_NCDESTROY: {
        const WNDPROC previous = record->previous;
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        CallWindowProcW(previous, window, message, wParam, lParam);
        delete record;
        return 0;
    }
    default:
        return record->previous != nullptr
                   ? CallWindowProcW(record->previous, window, message, wParam, lParam)
                   : 0;
    }
}

void SubclassQuietEdit(HWND edit)
{
    auto* record = new QuietEditRecord{nullptr, edit};
    SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    record->previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&QuietEditProc)));
}
