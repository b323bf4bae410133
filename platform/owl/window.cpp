#include "platform/owl/window.h"

#include <map>

#include "platform/win32/window.h"

namespace OWL {
namespace {

std::map<HWND, TWindow*>& Objects()
{
    static std::map<HWND, TWindow*> objects;
    return objects;
}

}  // namespace

TWindow::TWindow(TWindow* parent, const wchar_t* title, TModule* module)
    : m_parent(parent), m_module(module), m_title(title != nullptr ? title : L"")
{
}

TWindow::TWindow(HWND handle, TModule* module)
    : m_module(module), m_handle(handle), m_alias(true), m_autoDelete(false)
{
    if (handle != nullptr) Objects().emplace(handle, this);
}

TWindow::~TWindow()
{
    if (m_handle == nullptr) return;
    const auto found = Objects().find(m_handle);
    if (found != Objects().end() && found->second == this) Objects().erase(found);
    if (!m_alias) standin::destroy_window(m_handle);
}

bool TWindow::Create()
{
    if (m_handle != nullptr) return true;
    m_handle = standin::create_window(m_title.c_str());
    if (m_handle == nullptr) return false;
    Objects()[m_handle] = this;
    return true;
}

bool TWindow::CanClose() { return true; }

TWindow* TWindow::FromHandle(HWND handle)
{
    const auto found = Objects().find(handle);
    return found != Objects().end() ? found->second : nullptr;
}

}  // namespace OWL
