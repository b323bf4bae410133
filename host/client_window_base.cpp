/*
 * Hosts a module's view window inside a window supplied by the host. Creation finds the window
 * object for the host's handle, or wraps the handle in an alias, and lets the derived class build
 * the view in it. One view exists at a time, and a new one needs a Destroy first.
 */
#include "host/client_window_base.h"

OwlExtClientWindowBase::~OwlExtClientWindowBase() { Destroy(); }

HRESULT OwlExtClientWindowBase::Create(IMOXWindowService* parent, HWND* window)
{
    if (parent == nullptr || window == nullptr) return E_POINTER;
    if (m_window != nullptr) return E_FAIL;
    m_parent = parent;
    HWND parentHandle = nullptr;
    parent->GetWindowHandle(&parentHandle);
    OWL::TWindow* parentWindow = OWL::TWindow::FromHandle(parentHandle);
    if (parentWindow == nullptr) {
        m_parentAlias = std::make_unique<OWL::TWindow>(parentHandle, m_module);
        parentWindow = m_parentAlias.get();
    }
    m_window = CreateViewWindow(parentWindow, m_module);
    if (m_window == nullptr) return E_FAIL;
    if (!m_window->Create()) {
        Destroy();
        return E_FAIL;
    }
    *window = m_window->GetHandle();
    return S_OK;
}

HRESULT OwlExtClientWindowBase::Destroy()
{
    // The view goes before the alias, which may be its parent.
    if (m_window != nullptr && m_window->IsAutoDelete()) delete m_window;
    m_window = nullptr;
    m_parent = nullptr;
    m_parentAlias.reset();
    return S_OK;
}

HRESULT OwlExtClientWindowBase::GetParent(IMOXWindowService** parent)
{
    if (parent == nullptr) return E_POINTER;
    *parent = m_parent;
    // The caller receives its own reference; the stored pointer holds none.
    if (m_parent != nullptr) m_parent->AddRef();
    return S_OK;
}
