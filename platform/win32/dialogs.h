#pragma once

// Dialogs: windows made from a template (RT_DIALOG resources or a template in memory), their
// controls laid out in dialog units of the dialog's font, run modeless or in a modal loop that a
// test answers (modal_loop.h). IsDialogMessageW gives the keyboard interface: Tab and Shift+Tab
// move through the WS_TABSTOP controls, the arrows through a WS_GROUP group (checking an auto
// radio button), Enter presses the default button and Escape is IDCANCEL.
//
// Templates are the DLGTEMPLATE form: style, extended style, control count, x, y, cx, cy; menu,
// class and title (each 0xFFFF and a number, or a terminated UTF-16 text); with DS_SETFONT the
// point size and face; then each control on a 4-byte boundary: style, extended style, x, y, cx,
// cy, id, class (0xFFFF and 0x0080 Button .. 0x0085 ComboBox, or a name), text, and the size of
// the creation data that follows, counting its own word (0 for none). Templates with a menu are
// not read here.

#include "platform/platform_api.h"
#include "platform/win32/controls.h"
#include "platform/win32/message_box.h"
#include "platform/win32/resource.h"

#define RT_DIALOG MAKEINTRESOURCEW(5)
constexpr const wchar_t* WC_DIALOG = L"#32770";

constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;
constexpr UINT WM_NEXTDLGCTL = 0x0028;

// The dialog window's extra bytes: the dialog procedure's message result, the procedure, and a
// word for the dialog's owner.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = DWLP_MSGRESULT + static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(void*));
constexpr int DLGWINDOWEXTRA = 30;

#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)

// Answers TRUE when it handled the message; for WM_INITDIALOG whether the focus is to go to
// the control in wParam. Messages that answer a value (WM_CTLCOLOR*, WM_COMPAREITEM, ...) answer
// it directly; the others leave it in DWLP_MSGRESULT.
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace standin {

// The messages whose answer a dialog procedure gives as its own result.
inline bool dialog_answers_directly(UINT message)
{
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
           message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
           message == WM_INITDIALOG;
}

}  // namespace standin

// Modeless: the dialog exists, WM_INITDIALOG answered, shown when the template has WS_VISIBLE.
// A template that cannot be read, or a class or control that cannot be made, gives null (and
// destroys what was made).
PLATFORM_API HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialog,
                                             HWND parent, DLGPROC procedure, LPARAM parameter);
PLATFORM_API HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent,
                                     DLGPROC procedure, LPARAM parameter);
// Modal: disables the owner, shows the dialog and runs its loop until EndDialog, then destroys
// it and gives EndDialog's result; -1 when the dialog cannot be made. The loop is answered
// once (modal_loop.h): a test's handler drives the dialog and may end it; a dialog still open
// afterwards gets the answer as a click of that control id (the fallback is IDCANCEL); one that
// stays open even so is cancelled (WM_COMMAND IDCANCEL) and, still open, ended with IDCANCEL.
PLATFORM_API INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialog,
                                             HWND owner, DLGPROC procedure, LPARAM parameter);
PLATFORM_API INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner,
                                     DLGPROC procedure, LPARAM parameter);
PLATFORM_API BOOL EndDialog(HWND dialog, INT_PTR result);
PLATFORM_API LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL IsDialogMessageW(HWND dialog, MSG* message);

// Dialog units of the dialog's font: x * average character width / 4, y * character height / 8;
// the width is the average of the 52 letters, rounded, and a sixteenth wider, as the one face that
// stands for every face sets text wider than the faces templates are laid out in.
PLATFORM_API BOOL MapDialogRect(HWND dialog, RECT* rect);
// The system font's base units: width in the low word, height in the high word.
PLATFORM_API LONG GetDialogBaseUnits();

PLATFORM_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
PLATFORM_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
PLATFORM_API LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam,
                                         LPARAM lParam);
PLATFORM_API BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
PLATFORM_API UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size);
PLATFORM_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// *translated (may be null) tells whether the text was a whole number.
PLATFORM_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
PLATFORM_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
PLATFORM_API UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks the others of first .. last.
PLATFORM_API BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
