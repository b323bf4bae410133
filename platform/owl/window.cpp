/*
 * Ties an object to a window handle and routes the window's messages to it. StdWndProc finds the
 * object in the handle map, HandleMessage records the message as current, and WindowProc picks a
 * command or notification handler or the response table, with DefaultProcessing as the fallback.
 * Binding happens at WM_NCCREATE for classes that use StdWndProc and through Subclass for others;
 * Unbind follows WM_NCDESTROY or comes from the destructor. Handlers that call DefaultProcessing
 * without arguments depend on HandleMessage having set the current message.
 */
#include "platform/owl/window.h"

#include <algorithm>
#include <map>

#include "platform/owl/command_enabler.h"
#include "platform/owl/control.h"
#include "platform/win32/cursor.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/timers.h"

namespace OWL {
namespace {

constexpr const wchar_t* DefaultClassName = L"OwlWindow";

// Maps a handle to the object that takes its messages or, failing one, to an alias.
std::map<HWND, TWindow*>& Objects()
{
    static std::map<HWND, TWindow*> objects;
    return objects;
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TWindow, TEventHandler)
EV_WM_CREATE,
EV_WM_CLOSE,
EV_WM_DESTROY,
EV_WM_NCDESTROY,
EV_WM_PAINT,
EV_WM_SIZE,
EV_WM_HSCROLL,
EV_WM_VSCROLL,
EV_WM_DRAWITEM,
EV_WM_MEASUREITEM,
END_RESPONSE_TABLE;
// clang-format on

TWindow::TWindow(TWindow* parent, const wchar_t* title, TModule* module)
    : m_parent(parent),
      m_module(module != nullptr || parent == nullptr ? module : parent->GetModule()),
      m_title(title != nullptr ? title : L"")
{
    Attr.Style = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
    if (parent == nullptr) Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
    // The order of construction matters: SetupWindow makes the children and TransferData walks the
    // buffer in this order.
    if (parent != nullptr) parent->m_children.push_back(this);
}

TWindow::TWindow(TWindow* parent, int resourceId, TModule* module)
    : TWindow(parent, nullptr, module)
{
    Attr.Id = resourceId;
    // Makes Create attach to the parent's dialog control with this id instead of making a window.
    m_fromResource = true;
}

TWindow::TWindow(HWND handle, TModule* module)
    : m_module(module), m_handle(handle), m_alias(true), m_autoDelete(false)
{
    // emplace leaves an existing entry alone, so FromHandle goes on answering the object that
    // already holds the handle.
    if (handle != nullptr) Objects().emplace(handle, this);
}

TWindow::~TWindow()
{
    if (m_parent != nullptr) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // The children are detached, not deleted, so that their own destructors do not reach into this
    // object later.
    for (TWindow* child : m_children) child->m_parent = nullptr;
    if (m_handle == nullptr) return;
    const HWND handle = m_handle;
    // The window's last messages go to the procedure it had before this object took it.
    if (m_defaultProc != nullptr && ::IsWindow(handle) != FALSE)
        SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_defaultProc));
    // Unbinding comes before DestroyWindow so that the messages it sends no longer find this
    // half-destroyed object; CleanupWindow therefore does not run from here.
    Unbind();
    if (!m_alias) DestroyWindow(handle);
}

const wchar_t* TWindow::GetClassName() { return DefaultClassName; }

void TWindow::GetWindowClass(WNDCLASSW& windowClass)
{
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &TWindow::StdWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = m_module != nullptr ? m_module->GetInstance() : nullptr;
    windowClass.hIcon = nullptr;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = GetClassName();
}

bool TWindow::Register()
{
    const HINSTANCE instance = m_module != nullptr ? m_module->GetInstance() : nullptr;
    WNDCLASSEXW existing{};
    // Registering a known class again would fail, so a class already found under this name counts
    // as success.
    if (GetClassInfoExW(instance, GetClassName(), &existing) != FALSE) return true;
    WNDCLASSW windowClass{};
    GetWindowClass(windowClass);
    return RegisterClassW(&windowClass) != 0;
}

bool TWindow::Create()
{
    if (m_handle != nullptr) return true;
    if (m_fromResource) {
        AttachToResource();
        return m_handle != nullptr;
    }
    if (!Register()) return false;
    const HINSTANCE instance = m_module != nullptr ? m_module->GetInstance() : nullptr;
    const HWND parent = m_parent != nullptr ? m_parent->GetHandle() : nullptr;
    DWORD style = Attr.Style;
    // CreateWindowExW refuses a WS_CHILD window without a parent window, so the style falls back
    // to WS_POPUP.
    if (parent == nullptr && (style & WS_CHILD) != 0) style = (style & ~WS_CHILD) | WS_POPUP;
    // The last argument reaches StdWndProc as lpCreateParams at WM_NCCREATE. For a class with that
    // procedure, m_handle is set and WM_CREATE handled before this call answers.
    const HWND made = CreateWindowExW(
        Attr.ExStyle, GetClassName(), m_title.c_str(), style, Attr.X, Attr.Y, Attr.W, Attr.H,
        parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(Attr.Id)), instance, this);
    if (made == nullptr) return false;
    // A class made elsewhere never told this object of its creation.
    if (m_handle == nullptr) {
        Subclass(made);
        SetupWindow();
    }
    return m_handle != nullptr;
}

void TWindow::Destroy(int)
{
    // WM_NCDESTROY arrives inside DestroyWindow and unbinds the object, so m_handle is null
    // afterwards and Create may be called again.
    if (m_handle != nullptr && !m_alias) DestroyWindow(m_handle);
}

bool TWindow::CanClose()
{
    // Children without a window have nothing to close and are passed over; the first refusal ends
    // the search. No children means true.
    return std::all_of(m_children.begin(), m_children.end(), [](TWindow* child) {
        return child->GetHandle() == nullptr || child->CanClose();
    });
}

bool TWindow::PreProcessMsg(MSG&) { return false; }

UINT TWindow::Transfer(void*, TTransferDirection) { return 0; }

void TWindow::TransferData(TTransferDirection direction)
{
    if (m_transferBuffer == nullptr) return;
    auto* buffer = static_cast<BYTE*>(m_transferBuffer);
    // Each child reports the bytes it took and the next starts right after: if the first answers
    // 2, the second works from offset 2. Children with transfer off take no room in the buffer.
    for (TWindow* child : m_children)
        if (child->IsTransferEnabled()) buffer += child->Transfer(buffer, direction);
}

TWindow* TWindow::ChildWithId(int id) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [id](TWindow* child) { return child->GetId() == id; });
    return found != m_children.end() ? *found : nullptr;
}

RECT TWindow::GetClientRect() const
{
    RECT rect{};
    ::GetClientRect(m_handle, &rect);
    return rect;
}

RECT TWindow::GetWindowRect() const
{
    RECT rect{};
    ::GetWindowRect(m_handle, &rect);
    return rect;
}

void TWindow::Invalidate(bool erase) const
{
    ::InvalidateRect(m_handle, nullptr, erase ? TRUE : FALSE);
}

void TWindow::InvalidateRect(const RECT& rect, bool erase) const
{
    ::InvalidateRect(m_handle, &rect, erase ? TRUE : FALSE);
}

bool TWindow::MoveWindow(int x, int y, int width, int height, bool repaint) const
{
    return ::MoveWindow(m_handle, x, y, width, height, repaint ? TRUE : FALSE) != FALSE;
}

bool TWindow::SetWindowPos(HWND after, int x, int y, int width, int height, UINT flags) const
{
    return ::SetWindowPos(m_handle, after, x, y, width, height, flags) != FALSE;
}

void TWindow::SetCaption(const wchar_t* title)
{
    m_title = title != nullptr ? title : L"";
    if (m_handle != nullptr) SetWindowTextW(m_handle, m_title.c_str());
}

std::wstring TWindow::GetWindowText() const
{
    // The reported length can exceed the real one, so the string is cut to the count actually
    // copied; the extra element leaves room for the terminator.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(m_handle)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(m_handle, text.data(), static_cast<int>(text.size()))));
    return text;
}

LRESULT TWindow::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageW(m_handle, message, wParam, lParam);
}

bool TWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return PostMessageW(m_handle, message, wParam, lParam) != FALSE;
}

LRESULT TWindow::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    const HWND item = ::GetDlgItem(m_handle, id);
    return item != nullptr ? SendMessageW(item, message, wParam, lParam) : 0;
}

DWORD TWindow::GetStyle() const
{
    return m_handle != nullptr ? static_cast<DWORD>(GetWindowLongW(m_handle, GWL_STYLE))
                               : Attr.Style;
}

void TWindow::SetStyle(DWORD style)
{
    Attr.Style = style;
    if (m_handle != nullptr) SetWindowLongW(m_handle, GWL_STYLE, static_cast<LONG>(style));
}

bool TWindow::ModifyStyle(DWORD remove, DWORD add)
{
    const DWORD style = GetStyle();
    // Removal comes first, so a bit in both masks ends up set: style 5 with remove 1 and add 3
    // gives 7.
    const DWORD changed = (style & ~remove) | add;
    if (changed == style) return false;
    SetStyle(changed);
    return true;
}

DWORD TWindow::GetExStyle() const
{
    return m_handle != nullptr ? static_cast<DWORD>(GetWindowLongW(m_handle, GWL_EXSTYLE))
                               : Attr.ExStyle;
}

POINT TWindow::ClientToScreen(POINT point) const
{
    ::ClientToScreen(m_handle, &point);
    return point;
}

POINT TWindow::ScreenToClient(POINT point) const
{
    ::ScreenToClient(m_handle, &point);
    return point;
}

HFONT TWindow::GetWindowFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }

void TWindow::SetWindowFont(HFONT font, bool redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? TRUE : FALSE);
}

UINT_PTR TWindow::SetTimer(UINT_PTR id, UINT elapse) const
{
    return ::SetTimer(m_handle, id, elapse, nullptr);
}

bool TWindow::KillTimer(UINT_PTR id) const { return ::KillTimer(m_handle, id) != FALSE; }

TWindow* TWindow::FromHandle(HWND handle)
{
    const auto found = Objects().find(handle);
    return found != Objects().end() ? found->second : nullptr;
}

LRESULT TWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler may send messages that re-enter this object; saving the outer message lets a later
    // DefaultProcessing() in that handler still pass on the right one.
    const TCurrentEvent previous = m_current;
    m_current = {message, wParam, lParam};
    const LRESULT result = WindowProc(message, wParam, lParam);
    m_current = previous;
    return result;
}

void TWindow::SetupWindow()
{
    // A copy, because making a child can construct further children of this window and grow
    // m_children during the loop.
    const std::vector<TWindow*> children = m_children;
    for (TWindow* child : children)
        if (child->GetHandle() == nullptr) child->Create();
}

void TWindow::Paint(TDC&, bool, RECT&) {}

LRESULT TWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_COMMAND:
            return EvCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        case WM_NOTIFY: {
            auto* notification = reinterpret_cast<NMHDR*>(lParam);
            return EvNotify(static_cast<UINT>(notification->idFrom), *notification);
        }
        case WM_COMMAND_ENABLE:
            EvCommandEnable(*reinterpret_cast<TCommandEnabler*>(lParam));
            return 0;
        default: break;
    }
    TEventInfo info(message);
    if (Find(info)) return Dispatch(info, wParam, lParam);
    return DefaultProcessing(message, wParam, lParam);
}

LRESULT TWindow::DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window's former procedure must get what the object does not answer, or the
    // control would stop working.
    if (m_defaultProc != nullptr)
        return CallWindowProcW(m_defaultProc, m_handle, message, wParam, lParam);
    return DefWindowProcW(m_handle, message, wParam, lParam);
}

LRESULT TWindow::DefaultProcessing()
{
    return DefaultProcessing(m_current.Message, m_current.WParam, m_current.LParam);
}

LRESULT TWindow::EvCommand(UINT id, HWND control, UINT notifyCode)
{
    if (control != nullptr) {
        TWindow* child = FromHandle(control);
        if (child != nullptr && child != this && !child->IsAlias()) {
            // The control's object is asked first, under the reserved id OwnNotification, so it
            // can react to its own events. A button with id 101 sending BN_CLICKED (0) is looked
            // up there as code 0 with OwnNotification, then in this table as code 0 with 101.
            TEventInfo own(notifyCode, OwnNotification);
            if (child->Find(own)) return child->Dispatch(own, 0, 0);
        }
        TEventInfo info(notifyCode, id);
        if (Find(info)) return Dispatch(info, 0, reinterpret_cast<LPARAM>(control));
        return DefaultProcessing();
    }
    // The code is looked up as 0 whatever was sent, so a menu choice (0) and an accelerator (1)
    // reach the same entry, as does a button's BN_CLICKED with that id.
    TEventInfo info(0, id);
    if (Find(info)) return Dispatch(info, 0, 0);
    // Going through HandleMessage makes the command the parent's current message, which the
    // parent's own DefaultProcessing() relies on.
    if (m_parent != nullptr && m_parent->GetHandle() != nullptr)
        return m_parent->HandleMessage(WM_COMMAND, MAKEWPARAM(id, notifyCode), 0);
    return DefaultProcessing();
}

LRESULT TWindow::EvNotify(UINT id, NMHDR& notification)
{
    const auto address = reinterpret_cast<LPARAM>(&notification);
    TWindow* child = FromHandle(notification.hwndFrom);
    if (child != nullptr && child != this && !child->IsAlias()) {
        TEventInfo own(notification.code, OwnNotification);
        if (child->Find(own)) return child->Dispatch(own, 0, address);
    }
    TEventInfo info(notification.code, id);
    if (Find(info)) return Dispatch(info, 0, address);
    return DefaultProcessing();
}

void TWindow::EvCommandEnable(TCommandEnabler& enabler)
{
    TEventInfo info(WM_COMMAND_ENABLE, enabler.GetId());
    if (Find(info)) {
        enabler.SetHandled();
        Dispatch(info, 0, reinterpret_cast<LPARAM>(&enabler));
    } else if (m_parent != nullptr && m_parent->GetHandle() != nullptr) {
        m_parent->EvCommandEnable(enabler);
    }
}

void TWindow::EvCreate()
{
    SetupWindow();
    // The children need their windows before data is put into them, so this follows SetupWindow.
    if (m_transferBuffer != nullptr) TransferData(tdSetData);
}

void TWindow::EvClose()
{
    if (CanClose()) Destroy();
}

void TWindow::EvDestroy()
{
    // Cleanup runs first, while the handle and the child windows still exist.
    CleanupWindow();
    DefaultProcessing();
}

// The object stays bound during this call; StdWndProc unbinds it once the handler has returned.
void TWindow::EvNCDestroy() { DefaultProcessing(); }

void TWindow::EvPaint()
{
    // An adopted control paints itself; beginning a paint here would validate the area before the
    // control could draw it.
    if (m_adopted) {
        DefaultProcessing();
        return;
    }
    // A device context in wParam asks for drawing into that context, so there is no update area to
    // go by and the whole client rectangle is painted.
    if (m_current.WParam != 0) {
        TDC dc(reinterpret_cast<HDC>(m_current.WParam));
        RECT rect = GetClientRect();
        Paint(dc, false, rect);
        return;
    }
    TPaintDC dc(m_handle);
    Paint(dc, dc.Ps.fErase != FALSE, dc.Ps.rcPaint);
}

void TWindow::EvSize(UINT, const SIZE&) { DefaultProcessing(); }

void TWindow::EvHScroll(UINT, int, HWND control) { ForwardScroll(WM_HSCROLL, control); }

void TWindow::EvVScroll(UINT, int, HWND control) { ForwardScroll(WM_VSCROLL, control); }

void TWindow::EvDrawItem(UINT id, const DRAWITEMSTRUCT& item)
{
    // An unknown id gives null and a child that is no TControl fails the cast; both fall to
    // default processing.
    if (auto* control = dynamic_cast<TControl*>(ChildWithId(static_cast<int>(id))))
        control->DrawItem(item);
    else
        DefaultProcessing();
}

void TWindow::EvMeasureItem(UINT id, MEASUREITEMSTRUCT& item)
{
    if (auto* control = dynamic_cast<TControl*>(ChildWithId(static_cast<int>(id))))
        control->MeasureItem(item);
    else
        DefaultProcessing();
}

void TWindow::ForwardScroll(UINT message, HWND control)
{
    // If the control's own table brings the message back here, the handle leads to that same
    // object, and the test against this sends it to DefaultProcessing instead of round again.
    TWindow* child = control != nullptr ? FromHandle(control) : nullptr;
    if (child != nullptr && child != this && !child->IsAlias())
        child->HandleMessage(message, m_current.WParam, m_current.LParam);
    else
        DefaultProcessing();
}

void TWindow::Bind(HWND handle)
{
    m_handle = handle;
    // Overwrites an alias's entry, since StdWndProc must find the object that takes the messages.
    Objects()[handle] = this;
}

void TWindow::Unbind()
{
    const auto found = Objects().find(m_handle);
    // An alias of a window another object holds must not remove that object's entry.
    if (found != Objects().end() && found->second == this) Objects().erase(found);
    m_handle = nullptr;
    m_defaultProc = nullptr;
    m_adopted = false;
}

void TWindow::Subclass(HWND handle)
{
    // Bound before the procedure is swapped, so the first message through StdWndProc finds the
    // object; the old procedure is read before it is overwritten.
    Bind(handle);
    m_defaultProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(handle, GWLP_WNDPROC));
    SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWindow::StdWndProc));
}

bool TWindow::AdoptControlWindow(HWND handle)
{
    if (m_handle != nullptr || ::IsWindow(handle) == FALSE) return false;
    Subclass(handle);
    m_adopted = true;
    // Read after Subclass because GetWindowText works on m_handle.
    m_title = GetWindowText();
    Attr.Style = static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE));
    Attr.Id = GetDlgCtrlID(handle);
    return true;
}

void TWindow::AttachToResource()
{
    // Returns without a report; Create tells the outcome from m_handle.
    if (m_parent == nullptr || m_parent->GetHandle() == nullptr) return;
    const HWND control = ::GetDlgItem(m_parent->GetHandle(), Attr.Id);
    if (control == nullptr) return;
    Subclass(control);
    SetupWindow();
}

LRESULT TWindow::StdWndProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE brings the object's address; messages sent before it, such as WM_GETMINMAXINFO,
    // find no object and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* window =
            static_cast<TWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (window != nullptr && window->m_handle == nullptr) window->Bind(handle);
    }
    TWindow* window = FromHandle(handle);
    if (window == nullptr || window->m_alias)
        return DefWindowProcW(handle, message, wParam, lParam);
    const LRESULT result = window->HandleMessage(message, wParam, lParam);
    // This is the window's last message; unbinding after it is handled keeps m_handle and
    // m_defaultProc usable for DefaultProcessing until then.
    if (message == WM_NCDESTROY && window->m_handle == handle) window->Unbind();
    return result;
}

}  // namespace OWL
