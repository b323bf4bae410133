#pragma once

// The class library's window: an object over a window of the window tree. Create makes the
// window (a child of the parent's window when there is one) and routes its messages to the
// object's WindowProc: WM_CREATE calls SetupWindow, WM_PAINT calls Paint on a paint DC, WM_SIZE
// calls EvSize, WM_DESTROY calls CleanupWindow; everything else takes the default. The window is
// destroyed with its object; an alias wraps a window another object owns and never destroys it.

#include <string>

#include "platform/owl/dc.h"
#include "platform/owl/module.h"
#include "platform/win32/geometry.h"
#include "platform/win32/window.h"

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

class TWindow {
public:
    // A child window (WS_CHILD | WS_VISIBLE) with a parent, an overlapped window without one.
    TWindow(TWindow* parent, const wchar_t* title, TModule* module);
    // An alias of an existing window.
    TWindow(HWND handle, TModule* module);
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;
    virtual ~TWindow();

    // Makes the window; true when it exists afterwards. A second call does nothing.
    virtual bool Create();
    // Whether the window may close now; true here.
    virtual bool CanClose();

    HWND GetHandle() const { return m_handle; }
    TWindow* GetParent() const { return m_parent; }
    TModule* GetModule() const { return m_module; }
    const std::wstring& GetTitle() const { return m_title; }
    bool IsAlias() const { return m_alias; }
    RECT GetClientRect() const;
    void Invalidate(bool erase = true) const;

    // An auto-delete window is deleted by whoever destroys it on the host's behalf.
    bool IsAutoDelete() const { return m_autoDelete; }
    void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }

    // The window object of a handle, when one was made or aliased for it.
    static TWindow* FromHandle(HWND handle);

    TWindowAttr Attr;

protected:
    // After the window exists, before CreateWindowExW answers.
    virtual void SetupWindow() {}
    // When the window is being destroyed.
    virtual void CleanupWindow() {}
    // The update area's painting; `erase` tells whether the background was left to it.
    virtual void Paint(TDC& dc, bool erase, RECT& rect);
    virtual void EvSize(UINT sizeType, const SIZE& size);
    // The messages of the window; the default procedure for those not handled.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    TWindow* m_parent = nullptr;
    TModule* m_module = nullptr;
    std::wstring m_title;
    HWND m_handle = nullptr;
    bool m_alias = false;
    bool m_autoDelete = true;
};

}  // namespace OWL
