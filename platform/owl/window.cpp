#include "platform/owl/window.h"

#include <map>

#include "platform/win32/cursor.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/window_position.h"

namespace OWL {
namespace {

constexpr const wchar_t* windowClass = L"OwlWindow";

std::map<HWND, TWindow*>& Objects()
{
    static std::map<HWND, TWindow*> objects;
    return objects;
}

}  // namespace

TWindow::TWindow(TWindow* parent, const wchar_t* title, TModule* module)
    : m_parent(parent), m_module(module), m_title(title != nullptr ? title : L"")
{
    Attr.Style = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
    if (parent == nullptr) Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
}

TWindow::TWindow(HWND handle, TModule* module)
    : m_module(module), m_handle(handle), m_alias(true), m_autoDelete(false)
{
    if (handle != nullptr) Objects().emplace(handle, this);
}

TWindow::~TWindow()
{
    if (m_handle == nullptr) return;
    const HWND handle = m_handle;
    const auto found = Objects().find(handle);
    if (found != Objects().end() && found->second == this) Objects().erase(found);
    m_handle = nullptr;
    if (!m_alias) DestroyWindow(handle);
}

bool TWindow::Create()
{
    if (m_handle != nullptr) return true;
    const HINSTANCE instance = m_module != nullptr ? m_module->GetInstance() : nullptr;
    WNDCLASSEXW existing{};
    if (GetClassInfoExW(instance, windowClass, &existing) == FALSE) {
        const WNDCLASSEXW registered{
            sizeof(WNDCLASSEXW),
            CS_DBLCLKS,
            &TWindow::Dispatch,
            0,
            0,
            instance,
            nullptr,
            LoadCursorW(nullptr, IDC_ARROW),
            reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1)),
            nullptr,
            windowClass,
            nullptr};
        RegisterClassExW(&registered);
    }
    const HWND parent = m_parent != nullptr ? m_parent->GetHandle() : nullptr;
    DWORD style = Attr.Style;
    if (parent == nullptr && (style & WS_CHILD) != 0) style = (style & ~WS_CHILD) | WS_POPUP;
    CreateWindowExW(Attr.ExStyle, windowClass, m_title.c_str(), style, Attr.X, Attr.Y, Attr.W,
                    Attr.H, parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(Attr.Id)),
                    instance, this);
    return m_handle != nullptr;
}

bool TWindow::CanClose() { return true; }

RECT TWindow::GetClientRect() const
{
    RECT rect{};
    ::GetClientRect(m_handle, &rect);
    return rect;
}

void TWindow::Invalidate(bool erase) const
{
    InvalidateRect(m_handle, nullptr, erase ? TRUE : FALSE);
}

TWindow* TWindow::FromHandle(HWND handle)
{
    const auto found = Objects().find(handle);
    return found != Objects().end() ? found->second : nullptr;
}

void TWindow::Paint(TDC&, bool, RECT&) {}

void TWindow::EvSize(UINT, const SIZE&) {}

LRESULT TWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: SetupWindow(); return 0;
    case WM_PAINT: {
        if (wParam != 0) {
            TDC dc(reinterpret_cast<HDC>(wParam));
            RECT rect = GetClientRect();
            Paint(dc, false, rect);
            return 0;
        }
        TPaintDC dc(m_handle);
        Paint(dc, dc.Ps.fErase != FALSE, dc.Ps.rcPaint);
        return 0;
    }
    case WM_SIZE:
        EvSize(static_cast<UINT>(wParam),
               {static_cast<LONG>(LOWORD(lParam)), static_cast<LONG>(HIWORD(lParam))});
        return DefaultProcessing(message, wParam, lParam);
    case WM_DESTROY: CleanupWindow(); return DefaultProcessing(message, wParam, lParam);
    default: return DefaultProcessing(message, wParam, lParam);
    }
}

LRESULT TWindow::DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(m_handle, message, wParam, lParam);
}

LRESULT TWindow::Dispatch(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* window =
            static_cast<TWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (window != nullptr) {
            window->m_handle = handle;
            Objects()[handle] = window;
        }
    }
    TWindow* window = FromHandle(handle);
    if (window == nullptr || window->m_alias)
        return DefWindowProcW(handle, message, wParam, lParam);
    const LRESULT result = window->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        Objects().erase(handle);
        window->m_handle = nullptr;
    }
    return result;
}

}  // namespace OWL
