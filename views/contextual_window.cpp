/*
 * Replaces the window procedure of an existing window so that its owner object hears of showing
 * and hiding and answers the window-context query. The static procedure finds the decoration
 * through a map keyed by window handle, deals with those two messages and passes the rest to the
 * previous procedure. A window can have one decoration at a time, because the map holds one entry
 * for each handle.
 */
#include "views/contextual_window.h"

#include <map>

#include "host/module_globals.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"

namespace {

// The decorations by window.
std::map<HWND, ContextualWindowDecorated::SubclassedWindow*>& Decorated()
{
    static std::map<HWND, ContextualWindowDecorated::SubclassedWindow*> windows;
    return windows;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(ContextualWindowDecorated::SubclassedWindow, OWL::TWindow)
EV_REGISTERED(Tavrin::Globals::GetWindowContextMessage, EvGetWindowContext),
END_RESPONSE_TABLE;

ContextualWindowDecorated::SubclassedWindow::SubclassedWindow(HWND window, ContextualWindowDecorated& owner)
    : OWL::TWindow(window, nullptr),
      m_owner(owner),
      m_window(window),
      m_previous(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)))
{
    // Entered before the procedure is replaced, since Procedure looks the window up here from its
    // first message on.
    Decorated()[window] = this;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
}

ContextualWindowDecorated::SubclassedWindow::~SubclassedWindow()
{
    // A window already destroyed has no procedure to restore; its map entry is removed either way.
    if (::IsWindow(m_window) != FALSE) SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    Decorated().erase(m_window);
}

LRESULT ContextualWindowDecorated::SubclassedWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                                               LPARAM lParam)
{
    const auto found = Decorated().find(window);
    if (found == Decorated().end()) return DefWindowProcW(window, message, wParam, lParam);
    SubclassedWindow& decorated = *found->second;
    if (message == Tavrin::Globals::GetWindowContextMessage) return decorated.HandleMessage(message, wParam, lParam);
    // The owner is told first, and the message then still goes on to the previous procedure.
    if (message == WM_SHOWWINDOW) decorated.m_owner.OnDecoratedWindowShown(wParam != 0);
    return CallWindowProcW(decorated.m_previous, window, message, wParam, lParam);
}

LRESULT ContextualWindowDecorated::SubclassedWindow::EvGetWindowContext(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(m_owner.GetDecoratedWindowContext());
}

ContextualWindowDecorated::~ContextualWindowDecorated() = default;

void ContextualWindowDecorated::DecorateWindow(HWND window)
{
    // The old decoration must go first: decorating the same window again would otherwise save
    // Procedure as its own predecessor, and the old destructor would erase the new map entry.
    m_decorated.reset();
    if (window != nullptr) m_decorated = std::make_unique<SubclassedWindow>(window, *this);
}
