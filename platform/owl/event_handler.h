#pragma once

// Response tables: the messages a class answers, each with the handler of that class and the
// dispatcher that cracks the message's arguments for it. A class's lookup searches its own
// table, then its base class's. An entry is
//   message or notification code | id | dispatcher | handler
// with id 0 for a window message; a command or child-control id with the notification code
// (0 for a command or a button click, 0x7FFF for command enabling); 0xFFFFFFFF for a
// notification the control handles itself. A table ends with an entry of zeros.
//
// In a class:            DECLARE_RESPONSE_TABLE(TMyWindow);
// In its source file:    DEFINE_RESPONSE_TABLE1(TMyWindow, TWindow)
//                          EV_WM_SIZE,
//                          EV_BN_CLICKED(1001, CmApply),
//                        END_RESPONSE_TABLE;

#include <bit>
#include <cstddef>

#include "platform/win32/common_controls.h"
#include "platform/win32/window_position.h"
#include "platform/win32/windows_types.h"

namespace OWL {

class TEventHandler;
class TCommandEnabler;

// A handler of any class and signature, kept as the table holds it: the bits of the member
// function pointer, which the entry's dispatcher turns back into what they were.
struct TAnyPMF {
    unsigned char Bits[sizeof(void(TEventHandler::*)())];
};
using TAnyDispatcher = LRESULT (*)(TEventHandler& object, const TAnyPMF& handler, WPARAM wParam,
                                   LPARAM lParam);

template <class PMF>
TAnyPMF AnyPMF(PMF pmf)
{
    static_assert(sizeof(PMF) == sizeof(TAnyPMF), "member function pointers share one size");
    return std::bit_cast<TAnyPMF>(pmf);
}

struct TResponseTableEntry {
    UINT Msg;
    UINT Id;
    TAnyDispatcher Dispatcher;
    TAnyPMF Pmf;
};

// The message of a command-enable pass (lParam: the TCommandEnabler) and the notification a
// control gives its parent when its contents are found invalid.
constexpr UINT WM_COMMAND_ENABLE = 0x7FFF;
constexpr UINT WM_CHILDINVALID = 0x7FFE;
constexpr UINT OwnNotification = 0xFFFFFFFF;

class TEventHandler {
public:
    class TEventInfo {
    public:
        explicit TEventInfo(UINT msg, UINT id = 0) : Msg(msg), Id(id) {}

        const UINT Msg;
        const UINT Id;
        const TResponseTableEntry* Entry = nullptr;
    };

    TEventHandler() = default;
    TEventHandler(const TEventHandler&) = delete;
    TEventHandler& operator=(const TEventHandler&) = delete;
    virtual ~TEventHandler() = default;

    // Fills info.Entry from the class's own table, then its bases'.
    virtual bool Find(TEventInfo& info);
    LRESULT Dispatch(const TEventInfo& info, WPARAM wParam, LPARAM lParam);

    static const TResponseTableEntry* Search(const TResponseTableEntry* entries, UINT msg, UINT id);
};

// The class library's base of objects that can be written to a stream; nothing is written here.
class TStreamableBase {
public:
    virtual ~TStreamableBase() = default;
};

// Dispatchers: each turns the generic handler back into T's and cracks the message for it.
template <class T, class PMF>
PMF Handler(const TAnyPMF& pmf)
{
    return std::bit_cast<PMF>(pmf);
}

template <class T>
T& Object(TEventHandler& object)
{
    return dynamic_cast<T&>(object);
}

template <class T>
LRESULT v_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM, LPARAM)
{
    (Object<T>(o).*Handler<T, void (T::*)()>(pmf))();
    return 0;
}

template <class T>
LRESULT i_LPARAM_WPARAM_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM l)
{
    return (Object<T>(o).*Handler<T, LRESULT (T::*)(WPARAM, LPARAM)>(pmf))(w, l);
}

template <class T>
LRESULT v_U_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM)
{
    (Object<T>(o).*Handler<T, void (T::*)(UINT)>(pmf))(static_cast<UINT>(w));
    return 0;
}

template <class T>
LRESULT v_B_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM)
{
    (Object<T>(o).*Handler<T, void (T::*)(bool)>(pmf))(w != 0);
    return 0;
}

template <class T>
LRESULT v_HWND_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM)
{
    (Object<T>(o).*Handler<T, void (T::*)(HWND)>(pmf))(reinterpret_cast<HWND>(w));
    return 0;
}

template <class T>
LRESULT v_U_SIZE_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM l)
{
    const SIZE size{static_cast<LONG>(LOWORD(l)), static_cast<LONG>(HIWORD(l))};
    (Object<T>(o).*Handler<T, void (T::*)(UINT, const SIZE&)>(pmf))(static_cast<UINT>(w), size);
    return 0;
}

template <class T>
LRESULT v_POINT_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM, LPARAM l)
{
    const POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    (Object<T>(o).*Handler<T, void (T::*)(const POINT&)>(pmf))(point);
    return 0;
}

template <class T>
LRESULT v_U_POINT_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM l)
{
    const POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    (Object<T>(o).*Handler<T, void (T::*)(UINT, const POINT&)>(pmf))(static_cast<UINT>(w), point);
    return 0;
}

template <class T>
LRESULT v_U_U_U_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM l)
{
    (Object<T>(o).*Handler<T, void (T::*)(UINT, UINT, UINT)>(pmf))(static_cast<UINT>(w), LOWORD(l),
                                                                   HIWORD(l));
    return 0;
}

template <class T>
LRESULT B_HDC_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM)
{
    return (Object<T>(o).*Handler<T, bool (T::*)(HDC)>(pmf))(reinterpret_cast<HDC>(w)) ? 1 : 0;
}

template <class T>
LRESULT HBRUSH_HDC_HWND_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM l)
{
    return reinterpret_cast<LRESULT>((Object<T>(o).*Handler<T, HBRUSH (T::*)(HDC, HWND)>(pmf))(
        reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l)));
}

template <class T>
LRESULT U_MSG_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM, LPARAM l)
{
    return (Object<T>(o).*
            Handler<T, UINT (T::*)(const MSG*)>(pmf))(reinterpret_cast<const MSG*>(l));
}

template <class T>
LRESULT U_POINT_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM, LPARAM l)
{
    const POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    return (Object<T>(o).*Handler<T, UINT (T::*)(const POINT&)>(pmf))(point);
}

template <class T>
LRESULT v_SCROLL_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM l)
{
    (Object<T>(o).*Handler<T, void (T::*)(UINT, int, HWND)>(pmf))(
        LOWORD(w), static_cast<short>(HIWORD(w)), reinterpret_cast<HWND>(l));
    return 0;
}

template <class T>
LRESULT v_WHEEL_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM l)
{
    const POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    (Object<T>(o).*Handler<T, void (T::*)(UINT, int, const POINT&)>(pmf))(
        LOWORD(w), GET_WHEEL_DELTA_WPARAM(w), point);
    return 0;
}

template <class T>
LRESULT B_HWND_U_U_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM l)
{
    return (Object<T>(o).*Handler<T, bool (T::*)(HWND, UINT, UINT)>(pmf))(reinterpret_cast<HWND>(w),
                                                                          LOWORD(l), HIWORD(l))
               ? TRUE
               : FALSE;
}

template <class T>
LRESULT v_HMENU_U_B_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM l)
{
    (Object<T>(o).*Handler<T, void (T::*)(HMENU, UINT, bool)>(pmf))(reinterpret_cast<HMENU>(w),
                                                                    LOWORD(l), HIWORD(l) != 0);
    return 0;
}

template <class T>
LRESULT v_HMENU_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM)
{
    (Object<T>(o).*Handler<T, void (T::*)(HMENU)>(pmf))(reinterpret_cast<HMENU>(w));
    return 0;
}

template <class T>
LRESULT v_U_U_HMENU_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM l)
{
    (Object<T>(o).*Handler<T, void (T::*)(UINT, UINT, HMENU)>(pmf))(LOWORD(w), HIWORD(w),
                                                                    reinterpret_cast<HMENU>(l));
    return 0;
}

template <class T>
LRESULT v_HWND_POINT_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM l)
{
    const POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    (Object<T>(o).*Handler<T, void (T::*)(HWND, const POINT&)>(pmf))(reinterpret_cast<HWND>(w),
                                                                     point);
    return 0;
}

template <class T, class Struct>
LRESULT v_U_STRUCT_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM w, LPARAM l)
{
    (Object<T>(o).*Handler<T, void (T::*)(UINT, Struct&)>(pmf))(static_cast<UINT>(w),
                                                                *reinterpret_cast<Struct*>(l));
    return 0;
}

template <class T, class Struct>
LRESULT v_STRUCT_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM, LPARAM l)
{
    (Object<T>(o).*Handler<T, void (T::*)(Struct&)>(pmf))(*reinterpret_cast<Struct*>(l));
    return 0;
}

template <class T, class Struct>
LRESULT B_STRUCT_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM, LPARAM l)
{
    return (Object<T>(o).*Handler<T, bool (T::*)(Struct&)>(pmf))(*reinterpret_cast<Struct*>(l))
               ? TRUE
               : FALSE;
}

template <class T>
LRESULT v_ENABLER_Dispatch(TEventHandler& o, const TAnyPMF& pmf, WPARAM, LPARAM l)
{
    (Object<T>(o).*
     Handler<T, void (T::*)(TCommandEnabler&)>(pmf))(*reinterpret_cast<TCommandEnabler*>(l));
    return 0;
}

}  // namespace OWL

#define OWL_PMF(signature, method) ::OWL::AnyPMF(static_cast<signature>(&TMyClass::method))

#define DECLARE_RESPONSE_TABLE(cls)                          \
public:                                                      \
    using TMyClass = cls;                                    \
    static const ::OWL::TResponseTableEntry ResponseTable[]; \
    bool Find(TEventInfo& info) override

#define DEFINE_RESPONSE_TABLE1(cls, base)                                            \
    bool cls::Find(TEventInfo& info)                                                 \
    {                                                                                \
        info.Entry = ::OWL::TEventHandler::Search(ResponseTable, info.Msg, info.Id); \
        return info.Entry != nullptr || base::Find(info);                            \
    }                                                                                \
    const ::OWL::TResponseTableEntry cls::ResponseTable[] = {
#define END_RESPONSE_TABLE               \
    {                                    \
        0, 0, nullptr, ::OWL::TAnyPMF {} \
    }                                    \
    }

// Window messages.
#define EV_MESSAGE(msg, method)                                    \
    {                                                              \
        msg, 0, &::OWL::i_LPARAM_WPARAM_Dispatch<TMyClass>,        \
            OWL_PMF(LRESULT (TMyClass::*)(WPARAM, LPARAM), method) \
    }
#define OWL_EV_VOID(msg, method)                                                    \
    {                                                                               \
        msg, 0, &::OWL::v_Dispatch<TMyClass>, OWL_PMF(void (TMyClass::*)(), method) \
    }
#define OWL_EV_MOUSE(msg, method)                                   \
    {                                                               \
        msg, 0, &::OWL::v_U_POINT_Dispatch<TMyClass>,               \
            OWL_PMF(void (TMyClass::*)(UINT, const POINT&), method) \
    }
#define OWL_EV_KEY(msg, method)                                   \
    {                                                             \
        msg, 0, &::OWL::v_U_U_U_Dispatch<TMyClass>,               \
            OWL_PMF(void (TMyClass::*)(UINT, UINT, UINT), method) \
    }
#define OWL_EV_CTLCOLOR(msg, method)                         \
    {                                                        \
        msg, 0, &::OWL::HBRUSH_HDC_HWND_Dispatch<TMyClass>,  \
            OWL_PMF(HBRUSH (TMyClass::*)(HDC, HWND), method) \
    }

#define EV_WM_CREATE OWL_EV_VOID(WM_CREATE, EvCreate)
#define EV_WM_CLOSE OWL_EV_VOID(WM_CLOSE, EvClose)
#define EV_WM_DESTROY OWL_EV_VOID(WM_DESTROY, EvDestroy)
#define EV_WM_NCDESTROY OWL_EV_VOID(WM_NCDESTROY, EvNCDestroy)
#define EV_WM_PAINT OWL_EV_VOID(WM_PAINT, EvPaint)
#define EV_WM_MOUSELEAVE OWL_EV_VOID(WM_MOUSELEAVE, EvMouseLeave)
#define EV_WM_CANCELMODE OWL_EV_VOID(WM_CANCELMODE, EvCancelMode)
#define EV_WM_SYSCOLORCHANGE OWL_EV_VOID(WM_SYSCOLORCHANGE, EvSysColorChange)
#define EV_WM_THEMECHANGED OWL_EV_VOID(WM_THEMECHANGED, EvThemeChanged)
#define EV_WM_SIZE                                                 \
    {                                                              \
        WM_SIZE, 0, &::OWL::v_U_SIZE_Dispatch<TMyClass>,           \
            OWL_PMF(void (TMyClass::*)(UINT, const SIZE&), EvSize) \
    }
#define EV_WM_MOVE                                            \
    {                                                         \
        WM_MOVE, 0, &::OWL::v_POINT_Dispatch<TMyClass>,       \
            OWL_PMF(void (TMyClass::*)(const POINT&), EvMove) \
    }
#define EV_WM_ERASEBKGND                                    \
    {                                                       \
        WM_ERASEBKGND, 0, &::OWL::B_HDC_Dispatch<TMyClass>, \
            OWL_PMF(bool (TMyClass::*)(HDC), EvEraseBkgnd)  \
    }
#define EV_WM_MOUSEMOVE OWL_EV_MOUSE(WM_MOUSEMOVE, EvMouseMove)
#define EV_WM_LBUTTONDOWN OWL_EV_MOUSE(WM_LBUTTONDOWN, EvLButtonDown)
#define EV_WM_LBUTTONUP OWL_EV_MOUSE(WM_LBUTTONUP, EvLButtonUp)
#define EV_WM_LBUTTONDBLCLK OWL_EV_MOUSE(WM_LBUTTONDBLCLK, EvLButtonDblClk)
#define EV_WM_RBUTTONDOWN OWL_EV_MOUSE(WM_RBUTTONDOWN, EvRButtonDown)
#define EV_WM_RBUTTONUP OWL_EV_MOUSE(WM_RBUTTONUP, EvRButtonUp)
#define EV_WM_MBUTTONDOWN OWL_EV_MOUSE(WM_MBUTTONDOWN, EvMButtonDown)
#define EV_WM_KEYDOWN OWL_EV_KEY(WM_KEYDOWN, EvKeyDown)
#define EV_WM_KEYUP OWL_EV_KEY(WM_KEYUP, EvKeyUp)
#define EV_WM_CHAR OWL_EV_KEY(WM_CHAR, EvChar)
#define EV_WM_TIMER                                                                             \
    {                                                                                           \
        WM_TIMER, 0, &::OWL::v_U_Dispatch<TMyClass>, OWL_PMF(void (TMyClass::*)(UINT), EvTimer) \
    }
#define EV_WM_ENABLE                                                                              \
    {                                                                                             \
        WM_ENABLE, 0, &::OWL::v_B_Dispatch<TMyClass>, OWL_PMF(void (TMyClass::*)(bool), EvEnable) \
    }
#define EV_WM_SETFOCUS                                     \
    {                                                      \
        WM_SETFOCUS, 0, &::OWL::v_HWND_Dispatch<TMyClass>, \
            OWL_PMF(void (TMyClass::*)(HWND), EvSetFocus)  \
    }
#define EV_WM_KILLFOCUS                                     \
    {                                                       \
        WM_KILLFOCUS, 0, &::OWL::v_HWND_Dispatch<TMyClass>, \
            OWL_PMF(void (TMyClass::*)(HWND), EvKillFocus)  \
    }
#define EV_WM_GETDLGCODE                                          \
    {                                                             \
        WM_GETDLGCODE, 0, &::OWL::U_MSG_Dispatch<TMyClass>,       \
            OWL_PMF(UINT (TMyClass::*)(const MSG*), EvGetDlgCode) \
    }
#define EV_WM_NCHITTEST                                            \
    {                                                              \
        WM_NCHITTEST, 0, &::OWL::U_POINT_Dispatch<TMyClass>,       \
            OWL_PMF(UINT (TMyClass::*)(const POINT&), EvNCHitTest) \
    }
#define EV_WM_HSCROLL                                               \
    {                                                               \
        WM_HSCROLL, 0, &::OWL::v_SCROLL_Dispatch<TMyClass>,         \
            OWL_PMF(void (TMyClass::*)(UINT, int, HWND), EvHScroll) \
    }
#define EV_WM_VSCROLL                                               \
    {                                                               \
        WM_VSCROLL, 0, &::OWL::v_SCROLL_Dispatch<TMyClass>,         \
            OWL_PMF(void (TMyClass::*)(UINT, int, HWND), EvVScroll) \
    }
#define EV_WM_MOUSEWHEEL                                                       \
    {                                                                          \
        WM_MOUSEWHEEL, 0, &::OWL::v_WHEEL_Dispatch<TMyClass>,                  \
            OWL_PMF(void (TMyClass::*)(UINT, int, const POINT&), EvMouseWheel) \
    }
#define EV_WM_SETCURSOR                                                \
    {                                                                  \
        WM_SETCURSOR, 0, &::OWL::B_HWND_U_U_Dispatch<TMyClass>,        \
            OWL_PMF(bool (TMyClass::*)(HWND, UINT, UINT), EvSetCursor) \
    }
#define EV_WM_INITMENUPOPUP                                                 \
    {                                                                       \
        WM_INITMENUPOPUP, 0, &::OWL::v_HMENU_U_B_Dispatch<TMyClass>,        \
            OWL_PMF(void (TMyClass::*)(HMENU, UINT, bool), EvInitMenuPopup) \
    }
#define EV_WM_UNINITMENUPOPUP                                      \
    {                                                              \
        WM_UNINITMENUPOPUP, 0, &::OWL::v_HMENU_Dispatch<TMyClass>, \
            OWL_PMF(void (TMyClass::*)(HMENU), EvUnInitMenuPopup)  \
    }
#define EV_WM_MENUSELECT                                                 \
    {                                                                    \
        WM_MENUSELECT, 0, &::OWL::v_U_U_HMENU_Dispatch<TMyClass>,        \
            OWL_PMF(void (TMyClass::*)(UINT, UINT, HMENU), EvMenuSelect) \
    }
#define EV_WM_CONTEXTMENU                                                  \
    {                                                                      \
        WM_CONTEXTMENU, 0, &::OWL::v_HWND_POINT_Dispatch<TMyClass>,        \
            OWL_PMF(void (TMyClass::*)(HWND, const POINT&), EvContextMenu) \
    }
#define EV_WM_WINDOWPOSCHANGED                                                        \
    {                                                                                 \
        WM_WINDOWPOSCHANGED, 0, &::OWL::v_STRUCT_Dispatch<TMyClass, const WINDOWPOS>, \
            OWL_PMF(void (TMyClass::*)(const WINDOWPOS&), EvWindowPosChanged)         \
    }
#define EV_WM_DRAWITEM                                                               \
    {                                                                                \
        WM_DRAWITEM, 0, &::OWL::v_U_STRUCT_Dispatch<TMyClass, const DRAWITEMSTRUCT>, \
            OWL_PMF(void (TMyClass::*)(UINT, const DRAWITEMSTRUCT&), EvDrawItem)     \
    }
#define EV_WM_MEASUREITEM                                                            \
    {                                                                                \
        WM_MEASUREITEM, 0, &::OWL::v_U_STRUCT_Dispatch<TMyClass, MEASUREITEMSTRUCT>, \
            OWL_PMF(void (TMyClass::*)(UINT, MEASUREITEMSTRUCT&), EvMeasureItem)     \
    }
#define EV_WM_CTLCOLORBTN OWL_EV_CTLCOLOR(WM_CTLCOLORBTN, EvCtlColorBtn)
#define EV_WM_CTLCOLORSTATIC OWL_EV_CTLCOLOR(WM_CTLCOLORSTATIC, EvCtlColorStatic)
#define EV_WM_CTLCOLOREDIT OWL_EV_CTLCOLOR(WM_CTLCOLOREDIT, EvCtlColorEdit)
#define EV_WM_CTLCOLORLISTBOX OWL_EV_CTLCOLOR(WM_CTLCOLORLISTBOX, EvCtlColorListBox)
#define EV_WM_CTLCOLORDLG OWL_EV_CTLCOLOR(WM_CTLCOLORDLG, EvCtlColorDlg)
// A registered message: its number is known only once the program runs, so the entry holds
// the variable and the table is searched with its value.
#define EV_REGISTERED(number, method) EV_MESSAGE(number, method)

// Commands, command enabling and notifications.
#define EV_COMMAND(id, method)                                                     \
    {                                                                              \
        0, id, &::OWL::v_Dispatch<TMyClass>, OWL_PMF(void (TMyClass::*)(), method) \
    }
#define EV_COMMAND_ENABLE(id, method)                                       \
    {                                                                       \
        ::OWL::WM_COMMAND_ENABLE, id, &::OWL::v_ENABLER_Dispatch<TMyClass>, \
            OWL_PMF(void (TMyClass::*)(::OWL::TCommandEnabler&), method)    \
    }
#define EV_CHILD_NOTIFY(id, code, method)                                             \
    {                                                                                 \
        code, id, &::OWL::v_Dispatch<TMyClass>, OWL_PMF(void (TMyClass::*)(), method) \
    }
#define EV_NOTIFY_AT_CHILD(code, method) EV_CHILD_NOTIFY(::OWL::OwnNotification, code, method)
#define EV_BN_CLICKED(id, method) EV_CHILD_NOTIFY(id, BN_CLICKED, method)
#define EV_EN_CHANGE(id, method) EV_CHILD_NOTIFY(id, EN_CHANGE, method)
#define EV_EN_KILLFOCUS(id, method) EV_CHILD_NOTIFY(id, EN_KILLFOCUS, method)
#define EV_CBN_SELCHANGE(id, method) EV_CHILD_NOTIFY(id, CBN_SELCHANGE, method)
#define EV_CBN_EDITCHANGE(id, method) EV_CHILD_NOTIFY(id, CBN_EDITCHANGE, method)
#define EV_CBN_DROPDOWN(id, method) EV_CHILD_NOTIFY(id, CBN_DROPDOWN, method)
#define EV_CBN_KILLFOCUS(id, method) EV_CHILD_NOTIFY(id, CBN_KILLFOCUS, method)
#define EV_LBN_SELCHANGE(id, method) EV_CHILD_NOTIFY(id, LBN_SELCHANGE, method)
#define EV_LBN_DBLCLK(id, method) EV_CHILD_NOTIFY(id, LBN_DBLCLK, method)
// WM_NOTIFY of a child: the handler takes the notification's record and answers its result.
#define EV_NOTIFY(id, code, Struct, method)                    \
    {                                                          \
        code, id, &::OWL::B_STRUCT_Dispatch<TMyClass, Struct>, \
            OWL_PMF(bool (TMyClass::*)(Struct&), method)       \
    }
#define EV_UDN_DELTAPOS(id, method) EV_NOTIFY(id, UDN_DELTAPOS, NMUPDOWN, method)
#define EV_LVN_ITEMCHANGED(id, method) EV_NOTIFY(id, LVN_ITEMCHANGED, NMLISTVIEW, method)
#define EV_LVN_GETDISPINFO(id, method) EV_NOTIFY(id, LVN_GETDISPINFOW, NMLVDISPINFOW, method)
