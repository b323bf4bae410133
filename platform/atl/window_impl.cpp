#include "platform/atl/window_impl.h"

#include <new>
#include <unordered_map>

#include "platform/atl/dialog_impl.h"
#include "platform/win32/last_error.h"

namespace ATL {
namespace {

// Freed with the module that links this library: a module unloaded leaves nothing behind.
std::unordered_map<HWND, CWindowImplRoot*>& joined()
{
    static std::unordered_map<HWND, CWindowImplRoot*> table;
    return table;
}

// The object whose window is being made: it meets the window at the window's first message.
thread_local CWindowImplRoot* creating = nullptr;

}  // namespace

ATOM CWndClassInfo::Register(WNDPROC procedure)
{
    if (m_atom != 0) return m_atom;
    WNDCLASSEXW windowClass = m_wc;
    if (windowClass.lpfnWndProc == nullptr) windowClass.lpfnWndProc = procedure;
    if (windowClass.hInstance == nullptr) windowClass.hInstance = ResourceInstance();
    if (windowClass.hCursor == nullptr && m_lpszCursorID != nullptr)
        windowClass.hCursor = LoadCursorW(nullptr, m_lpszCursorID);
    if (windowClass.lpszClassName == nullptr) {
        m_generatedName = L"ATL:" + std::to_wstring(reinterpret_cast<ULONG_PTR>(this));
        windowClass.lpszClassName = m_generatedName.c_str();
    }
    WNDCLASSEXW existing{};
    m_atom = static_cast<ATOM>(
        GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing));
    if (m_atom == 0) m_atom = RegisterClassExW(&windowClass);
    return m_atom;
}

CWindowImplRoot::~CWindowImplRoot()
{
    if (m_hWnd == nullptr) return;
    // The window outlives the object: it goes back to the procedure it had.
    if (::IsWindow(m_hWnd) != FALSE && m_pfnSuperWindowProc != DefWindowProcW)
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuperWindowProc));
    Forget();
}

LRESULT CWindowImplRoot::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(m_pfnSuperWindowProc, m_hWnd, message, wParam, lParam);
}

LRESULT CWindowImplRoot::DefWindowProc()
{
    return m_pCurrentMsg != nullptr
               ? DefWindowProc(m_pCurrentMsg->message, m_pCurrentMsg->wParam, m_pCurrentMsg->lParam)
               : 0;
}

bool CWindowImplRoot::StartCreating()
{
    try {
        joined().reserve(joined().size() + 1);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_OUTOFMEMORY);
        return false;
    }
    creating = this;
    return true;
}

CWindowImplRoot* CWindowImplRoot::ObjectOf(HWND window)
{
    const auto found = joined().find(window);
    if (found != joined().end()) return found->second;
    CWindowImplRoot* object = creating;
    if (object == nullptr) return nullptr;
    creating = nullptr;
    object->Join(window);
    return object;
}

LRESULT CWindowImplRoot::Route(CWindowImplRoot* object, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam, DWORD mapId)
{
    const MSG current{window, message, wParam, lParam, 0, {0, 0}};
    const MSG* outer = object->m_pCurrentMsg;
    object->m_pCurrentMsg = &current;
    LRESULT result = 0;
    const BOOL handled =
        object->ProcessWindowMessage(window, message, wParam, lParam, result, mapId);
    object->m_pCurrentMsg = outer;
    if (handled == FALSE) result = object->DefWindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        object->Forget();
        object->OnFinalMessage(window);
    }
    return result;
}

void CWindowImplRoot::Join(HWND window)
{
    m_hWnd = window;
    joined()[window] = this;
}

void CWindowImplRoot::Forget()
{
    const auto found = joined().find(m_hWnd);
    if (found != joined().end() && found->second == this) joined().erase(found);
    m_hWnd = nullptr;
    m_pfnSuperWindowProc = DefWindowProcW;
}

LRESULT CWindowImplBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWindowImplRoot* object = ObjectOf(window);
    if (object == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return Route(object, window, message, wParam, lParam, 0);
}

BOOL CWindowImplBase::SubclassWindow(HWND window)
{
    if (m_hWnd != nullptr || ::IsWindow(window) == FALSE) return FALSE;
    Join(window);
    m_pfnSuperWindowProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWindowImplBase::WindowProc)));
    return TRUE;
}

HWND CWindowImplBase::UnsubclassWindow()
{
    const HWND window = m_hWnd;
    if (window == nullptr) return nullptr;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuperWindowProc));
    Forget();
    return window;
}

HWND CWindowImplBase::Create(ATOM windowClass, HWND parent, const RECT& rect, LPCWSTR name,
                             DWORD style, DWORD exStyle, UINT_PTR id, LPVOID parameter)
{
    if (m_hWnd != nullptr || !StartCreating()) return nullptr;
    const HWND made = CreateWindowExW(
        exStyle, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(windowClass)), name, style,
        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
        reinterpret_cast<HMENU>(id), ResourceInstance(), parameter);
    if (creating == this) creating = nullptr;
    return made;
}

BOOL CContainedWindow::SubclassWindow(HWND window)
{
    if (m_hWnd != nullptr || ::IsWindow(window) == FALSE) return FALSE;
    Join(window);
    m_pfnSuperWindowProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CContainedWindow::ContainedWindowProc)));
    return TRUE;
}

HWND CContainedWindow::UnsubclassWindow()
{
    const HWND window = m_hWnd;
    if (window == nullptr) return nullptr;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuperWindowProc));
    Forget();
    return window;
}

BOOL CContainedWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result, DWORD)
{
    return m_owner->ProcessWindowMessage(window, message, wParam, lParam, result, m_mapId);
}

LRESULT CContainedWindow::ContainedWindowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam)
{
    const auto found = joined().find(window);
    if (found == joined().end()) return DefWindowProcW(window, message, wParam, lParam);
    return Route(found->second, window, message, wParam, lParam, 0);
}

INT_PTR CDialogImplBase::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* object = dynamic_cast<CDialogImplBase*>(ObjectOf(dialog));
    if (object == nullptr) return FALSE;
    const MSG current{dialog, message, wParam, lParam, 0, {0, 0}};
    const MSG* outer = object->m_pCurrentMsg;
    object->m_pCurrentMsg = &current;
    LRESULT result = 0;
    const BOOL handled = object->ProcessWindowMessage(dialog, message, wParam, lParam, result, 0);
    object->m_pCurrentMsg = outer;
    if (message == WM_NCDESTROY) {
        object->Forget();
        object->OnFinalMessage(dialog);
        return FALSE;
    }
    if (handled == FALSE) return FALSE;
    if (standin::dialog_answers_directly(message)) return result;
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR CDialogImplBase::StartModal(LPCWSTR resource, HWND parent, LPARAM parameter)
{
    if (m_hWnd != nullptr || !StartCreating()) return -1;
    const INT_PTR result = DialogBoxParamW(ResourceInstance(), resource, parent,
                                           &CDialogImplBase::DialogProc, parameter);
    if (creating == this) creating = nullptr;
    return result;
}

HWND CDialogImplBase::StartModeless(LPCWSTR resource, HWND parent, LPARAM parameter)
{
    if (m_hWnd != nullptr || !StartCreating()) return nullptr;
    const HWND made = CreateDialogParamW(ResourceInstance(), resource, parent,
                                         &CDialogImplBase::DialogProc, parameter);
    if (creating == this) creating = nullptr;
    return made;
}

}  // namespace ATL
