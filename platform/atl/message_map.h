#pragma once

// Message maps: a class's ProcessWindowMessage, written with the macros below, answers TRUE for
// a message one of its entries took (the entry may set bHandled to FALSE to pass it on) and
// FALSE otherwise. CHAIN_MSG_MAP hands the message to a base class's map; ALT_MSG_MAP(n)
// starts the entries of map n, which a contained window names.
//
//   BEGIN_MSG_MAP(CMyDialog)
//       MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
//       COMMAND_ID_HANDLER(IDOK, OnOk)
//       CHAIN_MSG_MAP(CDialogResize<CMyDialog>)
//   ALT_MSG_MAP(1)
//       MESSAGE_HANDLER(WM_SIZE, OnListSize)
//   END_MSG_MAP()

#include "platform/win32/common_controls.h"
#include "platform/win32/windows_types.h"

namespace ATL {

class CMessageMap {
public:
    virtual ~CMessageMap() = default;
    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result, DWORD mapId) = 0;
};

}  // namespace ATL

// A map is written alike into a window class, whose ProcessWindowMessage overrides
// CMessageMap's, and into a mix-in that others chain to (CDialogResize), which overrides
// nothing: the map cannot say `override`, and clang's warning that a class marks its other
// overrides but not this one does not apply to it.
#if defined(__clang__)
#define MSG_MAP_OVERRIDE_UNMARKED_BEGIN \
    _Pragma("clang diagnostic push")    \
    _Pragma("clang diagnostic ignored \"-Winconsistent-missing-override\"")
#define MSG_MAP_OVERRIDE_UNMARKED_END _Pragma("clang diagnostic pop")
#else
#define MSG_MAP_OVERRIDE_UNMARKED_BEGIN
#define MSG_MAP_OVERRIDE_UNMARKED_END
#endif

#define BEGIN_MSG_MAP(theClass)                                                   \
public:                                                                           \
    MSG_MAP_OVERRIDE_UNMARKED_BEGIN                                               \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, \
                              LRESULT& lResult, DWORD dwMsgMapID = 0)             \
    MSG_MAP_OVERRIDE_UNMARKED_END                                                 \
    {                                                                             \
        BOOL bHandled = TRUE;                                                     \
        (void)hWnd;                                                               \
        (void)uMsg;                                                               \
        (void)wParam;                                                             \
        (void)lParam;                                                             \
        (void)lResult;                                                            \
        (void)bHandled;                                                           \
        switch (dwMsgMapID) {                                                     \
            case 0:

#define ALT_MSG_MAP(msgMapID) \
    break;                    \
    case msgMapID:

#define MESSAGE_HANDLER(msg, func)                      \
    if (uMsg == (msg)) {                                \
        bHandled = TRUE;                                \
        lResult = func(uMsg, wParam, lParam, bHandled); \
        if (bHandled) return TRUE;                      \
    }

#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)  \
    if (uMsg >= (msgFirst) && uMsg <= (msgLast)) {      \
        bHandled = TRUE;                                \
        lResult = func(uMsg, wParam, lParam, bHandled); \
        if (bHandled) return TRUE;                      \
    }

#define COMMAND_HANDLER(id, code, func)                                                           \
    if (uMsg == WM_COMMAND && LOWORD(wParam) == (id) && HIWORD(wParam) == (code)) {               \
        bHandled = TRUE;                                                                          \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled); \
        if (bHandled) return TRUE;                                                                \
    }

#define COMMAND_ID_HANDLER(id, func)                                                              \
    if (uMsg == WM_COMMAND && LOWORD(wParam) == (id)) {                                           \
        bHandled = TRUE;                                                                          \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled); \
        if (bHandled) return TRUE;                                                                \
    }

#define COMMAND_CODE_HANDLER(code, func)                                                          \
    if (uMsg == WM_COMMAND && HIWORD(wParam) == (code)) {                                         \
        bHandled = TRUE;                                                                          \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled); \
        if (bHandled) return TRUE;                                                                \
    }

#define NOTIFY_HANDLER(id, cd, func)                                                          \
    if (uMsg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->idFrom == (id) &&        \
        reinterpret_cast<const NMHDR*>(lParam)->code == (cd)) {                               \
        bHandled = TRUE;                                                                      \
        lResult = func(static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam), bHandled); \
        if (bHandled) return TRUE;                                                            \
    }

#define NOTIFY_CODE_HANDLER(cd, func)                                                         \
    if (uMsg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == (cd)) {          \
        bHandled = TRUE;                                                                      \
        lResult = func(static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam), bHandled); \
        if (bHandled) return TRUE;                                                            \
    }

#define CHAIN_MSG_MAP(theChainClass) \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;

#define CHAIN_MSG_MAP_MEMBER(theChainMember) \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;

#define END_MSG_MAP() \
    break;            \
    default: break;   \
        }             \
        return FALSE; \
        }
