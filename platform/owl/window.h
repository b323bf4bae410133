#pragma once

// The class library's window: an object over a window of the window tree, answering its
// messages through its response table (event_handler.h). Create registers the class the object
// names (GetClassName, GetWindowClass) when it is not known yet, makes the window as a child of
// the parent's window when there is one, and routes its messages to the object; a window of a
// class made elsewhere (the standard controls) is subclassed once made. The window is destroyed
// with its object; an alias wraps a window another object owns and never destroys it.
//
// Commands and notifications: a child's notification goes first to the child's own table
// (id 0xFFFFFFFF with the code), then to this window's (the child's id with the code); a
// command (no control) no table here answers goes up to the parent window, as does command
// enabling (WM_COMMAND_ENABLE). WM_HSCROLL and WM_VSCROLL of a scroll-bar control go to the
// control when this window's table does not take them.
//
// Children made with this window as parent are listed with it and made in its SetupWindow
// (attached to the dialog control of their id when they were constructed over one); the
// objects stay their owners' to delete.

#include <string>
#include <vector>

#include "platform/owl/dc.h"
#include "platform/owl/event_handler.h"
#include "platform/owl/module.h"
#include "platform/win32/geometry.h"
#include "platform/win32/input.h"
#include "platform/win32/resource.h"
#include "platform/win32/window.h"
#include "platform/win32/window_class.h"
#include "platform/win32/window_position.h"

namespace OWL {

struct TWindowAttr {
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
    int Id = 0;
};

enum TTransferDirection { tdGetData, tdSetData, tdSizeData };

// A resource id: a number or a name.
class TResId {
public:
    TResId(int id) : m_id(MAKEINTRESOURCEW(static_cast<WORD>(id))) {}
    TResId(const wchar_t* name) : m_id(name) {}
    operator LPCWSTR() const { return m_id; }
    bool IsInt() const { return IS_INTRESOURCE(m_id); }

private:
    LPCWSTR m_id;
};

class TWindow : virtual public TEventHandler, virtual public TStreamableBase {
public:
    // A child window (WS_CHILD | WS_VISIBLE) with a parent, an overlapped window without one.
    // The module is the parent's when none is given.
    TWindow(TWindow* parent, const wchar_t* title = nullptr, TModule* module = nullptr);
    // An alias of an existing window.
    TWindow(HWND handle, TModule* module);
    ~TWindow() override;

    // Makes the window; true when it exists afterwards. A second call does nothing.
    virtual bool Create();
    // Destroys the window and keeps the object.
    virtual void Destroy(int result = 0);
    // Whether the window may close now: every child may.
    virtual bool CanClose();
    // A message the host's loop reads for this window, before it is translated and dispatched;
    // true when it was taken here.
    virtual bool PreProcessMsg(MSG& message);
    // Moves the control's data to or from `buffer`; answers the bytes it takes there.
    virtual UINT Transfer(void* buffer, TTransferDirection direction);
    // The children's data, in the order they were made, from or to the transfer buffer.
    void TransferData(TTransferDirection direction);
    void SetTransferBuffer(void* buffer) { m_transferBuffer = buffer; }
    void EnableTransfer() { m_transfer = true; }
    void DisableTransfer() { m_transfer = false; }
    bool IsTransferEnabled() const { return m_transfer; }

    // The window class: its name, and what registering it gives (the class library's default:
    // CS_DBLCLKS, the arrow cursor, COLOR_WINDOW + 1, the module's instance).
    virtual const wchar_t* GetClassName();
    virtual void GetWindowClass(WNDCLASSW& windowClass);
    bool Register();

    HWND GetHandle() const { return m_handle; }
    operator HWND() const { return m_handle; }
    TWindow* GetParent() const { return m_parent; }
    TModule* GetModule() const { return m_module; }
    const std::wstring& GetTitle() const { return m_title; }
    bool IsAlias() const { return m_alias; }
    int GetId() const { return Attr.Id; }
    const std::vector<TWindow*>& GetChildren() const { return m_children; }
    TWindow* ChildWithId(int id) const;

    // The window's own calls.
    RECT GetClientRect() const;
    RECT GetWindowRect() const;
    void Invalidate(bool erase = true) const;
    void InvalidateRect(const RECT& rect, bool erase = true) const;
    void UpdateWindow() const { ::UpdateWindow(m_handle); }
    bool ShowWindow(int command) const { return ::ShowWindow(m_handle, command) != FALSE; }
    bool EnableWindow(bool enable) const { return ::EnableWindow(m_handle, enable) != FALSE; }
    bool IsWindow() const { return m_handle != nullptr && ::IsWindow(m_handle) != FALSE; }
    bool IsWindowVisible() const { return ::IsWindowVisible(m_handle) != FALSE; }
    bool IsWindowEnabled() const { return ::IsWindowEnabled(m_handle) != FALSE; }
    bool MoveWindow(int x, int y, int width, int height, bool repaint = false) const;
    bool SetWindowPos(HWND after, int x, int y, int width, int height, UINT flags) const;
    HWND SetFocus() const { return ::SetFocus(m_handle); }
    void SetCaption(const wchar_t* title);
    std::wstring GetWindowText() const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_handle, id); }
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    DWORD GetStyle() const;
    void SetStyle(DWORD style);
    // Removes and adds style bits (WS_ or the class's); true when the style changed.
    bool ModifyStyle(DWORD remove, DWORD add);
    DWORD GetExStyle() const;
    POINT ClientToScreen(POINT point) const;
    POINT ScreenToClient(POINT point) const;
    HFONT GetWindowFont() const;
    void SetWindowFont(HFONT font, bool redraw);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) const;
    bool KillTimer(UINT_PTR id) const;
    HWND SetCapture() const { return ::SetCapture(m_handle); }

    // An auto-delete window is deleted by whoever destroys it on the host's behalf.
    bool IsAutoDelete() const { return m_autoDelete; }
    void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }

    // The window object of a handle, when one was made or aliased for it.
    static TWindow* FromHandle(HWND handle);
    // A message taken as if the window had been sent it.
    LRESULT HandleMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    TWindowAttr Attr;

protected:
    // The object over a dialog control of `resourceId`, attached when the parent is set up.
    TWindow(TWindow* parent, int resourceId, TModule* module);

    // After the window exists, before CreateWindowExW answers: the children are made here.
    virtual void SetupWindow();
    // When the window is being destroyed.
    virtual void CleanupWindow() {}
    // The update area's painting; `erase` tells whether the background was left to it.
    virtual void Paint(TDC& dc, bool erase, RECT& rect);
    // The messages of the window: commands, notifications, command enabling, then the table.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What the window does with a message no table here takes.
    virtual LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam);
    // The same, for the message being handled now.
    LRESULT DefaultProcessing();
    virtual LRESULT EvCommand(UINT id, HWND control, UINT notifyCode);
    virtual LRESULT EvNotify(UINT id, NMHDR& notification);
    virtual void EvCommandEnable(TCommandEnabler& enabler);

    void EvCreate();
    void EvClose();
    void EvDestroy();
    void EvNCDestroy();
    void EvPaint();
    virtual void EvSize(UINT sizeType, const SIZE& size);
    void EvHScroll(UINT code, int position, HWND control);
    // Owner drawing of a child control: to the control object of that id.
    void EvDrawItem(UINT id, const DRAWITEMSTRUCT& item);
    void EvMeasureItem(UINT id, MEASUREITEMSTRUCT& item);
    void EvVScroll(UINT code, int position, HWND control);

    // Gives the object the messages of a window made elsewhere.
    void Subclass(HWND handle);
    // Takes a control's window as this object's own: subclassed, its title, style and id
    // read, destroyed with the object, painted by the control. False for a handle that is no
    // window, or when the object has a window already.
    bool AdoptControlWindow(HWND handle);
    // The parent's dialog control of this object's id, attached and set up.
    void AttachToResource();

private:
    struct TCurrentEvent {
        UINT Message = 0;
        WPARAM WParam = 0;
        LPARAM LParam = 0;
    };

    static LRESULT StdWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Bind(HWND handle);
    void Unbind();
    void ForwardScroll(UINT message, HWND control);

    TWindow* m_parent = nullptr;
    TModule* m_module = nullptr;
    std::wstring m_title;
    HWND m_handle = nullptr;
    bool m_alias = false;
    bool m_autoDelete = true;
    bool m_fromResource = false;
    bool m_adopted = false;
    bool m_transfer = false;
    void* m_transferBuffer = nullptr;
    WNDPROC m_defaultProc = nullptr;  // the procedure of a subclassed window
    std::vector<TWindow*> m_children;
    TCurrentEvent m_current;

    DECLARE_RESPONSE_TABLE(TWindow);
    friend class TDialog;
};

}  // namespace OWL
