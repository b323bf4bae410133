#pragma once

// Puts a module window inside the window the host provides for a view.

#include <memory>

#include "host/view_interfaces.h"
#include "platform/owl/window.h"

class OwlExtClientWindowBase : public IClientWindow {
public:
    HRESULT Create(IMOXWindowService* parent, HWND* window) override;
    // Deletes an auto-delete window; forgets the window and the parent.
    HRESULT Destroy() override;
    HRESULT Reserved5() override { return S_OK; }
    HRESULT GetParent(IMOXWindowService** parent) override;

    OWL::TWindow* Window() const { return m_window; }

protected:
    explicit OwlExtClientWindowBase(OWL::TModule* module) : m_module(module) {}
    virtual ~OwlExtClientWindowBase();

    // Makes the view window in `parent`; null when none can be made.
    virtual OWL::TWindow* CreateViewWindow(OWL::TWindow* parent, OWL::TModule* module) = 0;

private:
    OWL::TModule* m_module;
    IMOXWindowService* m_parent = nullptr;
    // The alias made for a parent window no window object owns.
    std::unique_ptr<OWL::TWindow> m_parentAlias;
    OWL::TWindow* m_window = nullptr;
};
