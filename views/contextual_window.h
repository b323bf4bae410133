#pragma once

// A window of the module that another object of it stands behind: the host's window-context
// query ("MOXGetWindowContext") sent to the window is answered with that object's context, and
// the window's showing and hiding reach the object. The Workflow view decorates its panes so.

#include <memory>

#include "platform/com/unknown.h"
#include "platform/owl/window.h"

class ContextualWindowDecorated {
public:
    // Over an existing window, which keeps its own procedure for every other message and is
    // left as it was when the object goes.
    class SubclassedWindow final : public OWL::TWindow {
    public:
        SubclassedWindow(HWND window, ContextualWindowDecorated& owner);
        ~SubclassedWindow() override;

    protected:
        LRESULT EvGetWindowContext(WPARAM, LPARAM);

    private:
        static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

        ContextualWindowDecorated& m_owner;
        HWND m_window;
        WNDPROC m_previous;

        DECLARE_RESPONSE_TABLE(SubclassedWindow);
    };

    virtual ~ContextualWindowDecorated();

    // The decorated window was shown or hidden.
    virtual void OnDecoratedWindowShown(bool shown) = 0;
    // What the query answers; not owned.
    virtual IUnknown* GetDecoratedWindowContext() = 0;

    // Decorates `window` (none for null), in place of the window decorated before.
    void DecorateWindow(HWND window);
    SubclassedWindow* GetDecoratedWindow() const { return m_decorated.get(); }

private:
    std::unique_ptr<SubclassedWindow> m_decorated;
};
