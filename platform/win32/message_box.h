#pragma once

// Message boxes are not shown: each is recorded in a sink that tests read, and is a modal loop
// (modal_loop.h) answered by a test's handler or preset, or else by its default button; the
// owner is disabled meanwhile. A null caption is recorded as "Error", the caption
// Windows shows then; a button code that does not exist answers 0 (ERROR_INVALID_PARAMETER).

#include <string>
#include <vector>

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr UINT MB_TYPEMASK = 0x00F;
constexpr UINT MB_ICONMASK = 0x0F0;
constexpr UINT MB_DEFMASK = 0xF00;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

PLATFORM_API int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
PLATFORM_API int MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type,
                               WORD language);

namespace standin {

struct MessageBoxRecord {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT type;
    WORD language;  // MessageBoxW records LANG_NEUTRAL
};

// The boxes shown since the last clear, oldest first.
STANDIN_API std::vector<MessageBoxRecord> message_boxes();
STANDIN_API void clear_message_boxes();
// The answers of the next boxes, in order; clear_message_boxes drops those not yet used, with
// every other modal answer.
STANDIN_API void preset_message_box_answer(int answer);

}  // namespace standin
