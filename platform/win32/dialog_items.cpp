// The controls of a dialog reached by their ids.

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <string>

#include "platform/win32/dialogs.h"

// Reads and changes a dialog's controls by id: each call finds the control with GetDlgItem and
// then works through messages or window text. The number functions are built on the text
// functions, so a number is held only as the control's text and parsed again when read. An id
// without a control gives zero or FALSE, except in CheckRadioButton, which skips it.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size)
{
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        // A missing control still leaves the caller a terminated, empty string.
        if (text != nullptr && size > 0) text[0] = L'\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(control, text, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The sign flag picks the reading of the same bits: 0xFFFFFFFF becomes "-1" when signed and
    // "4294967295" otherwise.
    const std::wstring text =
        isSigned != FALSE ? std::to_wstring(static_cast<int>(value)) : std::to_wstring(value);
    return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    // Cleared before any work, so that each early return below reports failure; a result of 0
    // alone cannot tell a failure from a real zero.
    if (translated != nullptr) *translated = FALSE;
    wchar_t text[64] = {};
    if (GetDlgItemTextW(dialog, id, text, 64) == 0) return 0;
    const wchar_t* start = text;
    while (*start == L' ') ++start;
    wchar_t* end = nullptr;
    errno = 0;
    const long long value = std::wcstoll(start, &end, 10);
    while (end != nullptr && *end == L' ') ++end;
    // The number must fill the text apart from spaces around it: " 12 " passes, while "12a" stops
    // at the a and fails. errno catches values too large for long long.
    const bool whole = end != start && end != nullptr && *end == L'\0' && errno == 0;
    const bool fits = isSigned != FALSE ? value >= INT32_MIN && value <= INT32_MAX
                                        : value >= 0 && value <= UINT32_MAX;
    if (!whole || !fits) return 0;
    if (translated != nullptr) *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) return FALSE;
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    // A check outside first to last clears the whole range.
    for (int id = first; id <= last; ++id)
        if (GetDlgItem(dialog, id) != nullptr)
            CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}
