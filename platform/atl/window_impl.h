#pragma once

// Windows whose messages go to an object's message map: CWindowImpl<T> registers T's window
// class (DECLARE_WND_CLASS) and makes the window; CContainedWindow subclasses a window another
// object made and gives its messages to a map of its owner (an alternate map, by number). The
// object meets its window at the first message, through a table of windows, never through code
// written at run time nor through the window's user data. What a map does not take goes to
// the window's previous procedure; after WM_NCDESTROY the object forgets the window and
// OnFinalMessage runs.

#include <string>

#include "platform/atl/com_module.h"
#include "platform/atl/message_map.h"
#include "platform/atl/window.h"
#include "platform/win32/cursor.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/window_class.h"

namespace ATL {

template <DWORD Style = 0, DWORD ExStyle = 0>
class CWinTraits {
public:
    static DWORD GetWndStyle(DWORD style) { return style == 0 ? Style : style; }
    static DWORD GetWndExStyle(DWORD exStyle) { return exStyle == 0 ? ExStyle : exStyle; }
};

using CControlWinTraits = CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0>;

// A window class to register once: its WNDCLASSEXW (the instance is the module's and the
// procedure the library's when they are left null; a class without a name gets one) and the
// system cursor to give it.
struct CWndClassInfo {
    WNDCLASSEXW m_wc;
    LPCWSTR m_lpszCursorID;
    ATOM m_atom;
    std::wstring m_generatedName;

    ATOM Register(WNDPROC procedure);
};

// What the window objects share: their window, the message being handled, and the table that
// joins a window to its object.
class CWindowImplRoot : public CWindow, public CMessageMap {
public:
    const MSG* GetCurrentMessage() const { return m_pCurrentMsg; }
    // The procedure's answer to the message being handled, when a map takes it.
    LRESULT DefWindowProc();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND) {}

protected:
    CWindowImplRoot() = default;
    ~CWindowImplRoot() override;

    // Marks this object as the one whose window is being made; false (ERROR_OUTOFMEMORY) when
    // the table has no room for it.
    bool StartCreating();
    // The object of a window: the one joined to it, or the one being made, joined now.
    static CWindowImplRoot* ObjectOf(HWND window);
    // The map's answer, or the previous procedure's; forgets the window after WM_NCDESTROY.
    static LRESULT Route(CWindowImplRoot* object, HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam, DWORD mapId);
    void Join(HWND window);
    void Forget();

    const MSG* m_pCurrentMsg = nullptr;
    WNDPROC m_pfnSuperWindowProc = DefWindowProcW;
};

class CWindowImplBase : public CWindowImplRoot {
public:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Takes over a window made elsewhere; FALSE when the object has a window already.
    BOOL SubclassWindow(HWND window);
    HWND UnsubclassWindow();

protected:
    HWND Create(ATOM windowClass, HWND parent, const RECT& rect, LPCWSTR name, DWORD style,
                DWORD exStyle, UINT_PTR id, LPVOID parameter);
};

#define DECLARE_WND_CLASS_EX(WndClassName, style, bkgnd)                                           \
    static ::ATL::CWndClassInfo& GetWndClassInfo()                                                 \
    {                                                                                              \
        static ::ATL::CWndClassInfo info{                                                          \
            {sizeof(WNDCLASSEXW), style, nullptr, 0, 0, nullptr, nullptr, nullptr,                 \
             reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>((bkgnd) + 1)), nullptr, WndClassName, \
             nullptr},                                                                             \
            IDC_ARROW,                                                                             \
            0,                                                                                     \
            {}};                                                                                   \
        return info;                                                                               \
    }

#define DECLARE_WND_CLASS(WndClassName) \
    DECLARE_WND_CLASS_EX(WndClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplBase {
public:
    DECLARE_WND_CLASS(nullptr)

    // Registers T's class the first time; null when the class or the window cannot be made.
    HWND Create(HWND parent, const RECT& rect = {}, LPCWSTR name = nullptr, DWORD style = 0,
                DWORD exStyle = 0, UINT_PTR id = 0, LPVOID parameter = nullptr)
    {
        const ATOM atom = T::GetWndClassInfo().Register(&CWindowImplBase::WindowProc);
        if (atom == 0) return nullptr;
        return CWindowImplBase::Create(atom, parent, rect, name, TWinTraits::GetWndStyle(style),
                                       TWinTraits::GetWndExStyle(exStyle), id, parameter);
    }
};

// A window of another's making whose messages go to map `mapId` of `owner`.
class CContainedWindow : public CWindowImplRoot {
public:
    CContainedWindow(CMessageMap* owner, DWORD mapId) : m_owner(owner), m_mapId(mapId) {}

    BOOL SubclassWindow(HWND window);
    HWND UnsubclassWindow();
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result, DWORD mapId) override;

private:
    static LRESULT ContainedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    CMessageMap* m_owner;
    DWORD m_mapId;
};

}  // namespace ATL
