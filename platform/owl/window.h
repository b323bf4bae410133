#pragma once

// The class library's window: an object over a window handle. A window is made by Create and
// destroyed with its object; an alias wraps a handle that another object owns and never
// destroys it.

#include <string>

#include "platform/owl/module.h"
#include "platform/win32/windows_types.h"

namespace OWL {

class TWindow {
public:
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

    // An auto-delete window is deleted by whoever destroys it on the host's behalf.
    bool IsAutoDelete() const { return m_autoDelete; }
    void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }

    // The window object of a handle, when one was made or aliased for it.
    static TWindow* FromHandle(HWND handle);

private:
    TWindow* m_parent = nullptr;
    TModule* m_module = nullptr;
    std::wstring m_title;
    HWND m_handle = nullptr;
    bool m_alias = false;
    bool m_autoDelete = true;
};

}  // namespace OWL
