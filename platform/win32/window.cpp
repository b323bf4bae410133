/*
 * Holds the process's windows in one table keyed by handle and runs their creation, destruction,
 * showing, parenting and attribute access. Windows form a tree under a desktop window, and each
 * keeps its children's handles from top to bottom. The table's mutex covers lookups and changes to
 * the table and is not held while messages are sent, so window procedures can call back in and
 * even destroy the window being worked on. Code therefore holds a shared WindowPtr across messages
 * and tests `destroyed` afterwards. A window enters the table before its first message and leaves
 * it after WM_NCDESTROY.
 */
#include "platform/win32/window.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>
#include <utility>

#include "platform/win32/input.h"
#include "platform/win32/last_error.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/processes.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window_position.h"
#include "platform/win32/window_tree.h"

namespace win32_detail {
namespace {

struct Table {
    // Recursive, because insert and remove hold it while they call add_to_parent and
    // remove_from_parent, which lock it again.
    std::recursive_mutex mutex;
    std::map<HWND, WindowPtr> windows;
    // Starts above the desktop's handle, 0x10010, and only grows, so the handle of a destroyed
    // window is not given out again and stale handles fail in window_of.
    ULONG_PTR next_handle = 0x10020;
    WindowPtr desktop;
};

// The first call builds the table together with its desktop window; initialisation of a local
// static runs once even when threads race. The table is not destroyed at exit.
Table& table()
{
    static Table* const instance = [] {
        auto* made = new Table;
        auto desktop = std::make_shared<Window>();
        desktop->handle = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x10010));
        desktop->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        desktop->rect = {0, 0, standin::screen_width, standin::screen_height};
        // The desktop has no frame, so its client area equals its whole rectangle.
        desktop->client = desktop->rect;
        desktop->text = L"";
        auto desktop_class = std::make_shared<WindowClass>();
        desktop_class->name = L"#32769";
        desktop->window_class = desktop_class;
        made->desktop = desktop;
        // The desktop is in the map like other windows, so its handle resolves in window_of and
        // add_to_parent can find it as the parent of top-level windows.
        made->windows[desktop->handle] = desktop;
        return made;
    }();
    return *instance;
}

}  // namespace

// Runs when the last WindowPtr is released, which may be well after the window has left the table.
// The shape region is not freed here but in finish_destroy.
Window::~Window()
{
    if (update != nullptr) cairo_region_destroy(update);
    if (surface != nullptr) cairo_surface_destroy(surface);
}

// Turns a handle into a shared pointer that keeps the window's data alive even if the window is
// destroyed while the caller works. Null and unknown handles give null and set the last error, so
// a mere probe such as IsWindow sets it too.
WindowPtr window_of(HWND handle)
{
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    const auto found = all.windows.find(handle);
    if (found == all.windows.end() || found->second->destroyed) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return found->second;
}

// Needs no lock: the pointer is set while the table is being built and not changed afterwards.
WindowPtr desktop() { return table().desktop; }

// A snapshot in handle order, not in stacking order, without the desktop. Callers can destroy
// windows while they walk it.
std::vector<WindowPtr> all_windows()
{
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    std::vector<WindowPtr> result;
    for (const auto& entry : all.windows)
        if (entry.second != all.desktop) result.push_back(entry.second);
    return result;
}

// Climbs while the window has WS_CHILD. It stops below the desktop or at a parent that no longer
// exists, so a child placed directly on the desktop is its own top level. Null gives null.
WindowPtr top_level_of(const WindowPtr& window)
{
    WindowPtr current = window;
    while (current != nullptr && (current->style & WS_CHILD) != 0) {
        WindowPtr parent = window_of(current->parent);
        if (parent == nullptr || parent == desktop()) break;
        current = parent;
    }
    return current;
}

// Calls window_rect_on_screen, which calls back here for the parent, so the two climb the tree
// together. A top-level window at (100, 50) whose client area starts at (4, 23) has its client
// origin at (104, 73); a child at (10, 10) in it then lies at (114, 83).
POINT client_origin_on_screen(const WindowPtr& window)
{
    const RECT rect = window_rect_on_screen(window);
    return {rect.left + window->client.left, rect.top + window->client.top};
}

RECT window_rect_on_screen(const WindowPtr& window)
{
    RECT rect = window->rect;
    // A child's rectangle is relative to its parent's client area, while a top-level window's is
    // already in screen coordinates.
    if ((window->style & WS_CHILD) != 0) {
        if (const WindowPtr parent = window_of(window->parent); parent && parent != desktop()) {
            const POINT origin = client_origin_on_screen(parent);
            OffsetRect(&rect, origin.x, origin.y);
        }
    }
    return rect;
}

// A child is drawn on the surface of its top-level window, whose (0, 0) is that window's outer
// corner, frame included. A child at (114, 83) on the screen in a top-level window at (100, 50) is
// at (14, 33) on the surface.
RECT window_rect_on_surface(const WindowPtr& window)
{
    RECT rect = window_rect_on_screen(window);
    const RECT top = window_rect_on_screen(top_level_of(window));
    OffsetRect(&rect, -top.left, -top.top);
    return rect;
}

// `client` is relative to the window's own corner, so both corners are shifted by the window's
// place on the surface.
RECT client_rect_on_surface(const WindowPtr& window)
{
    const RECT rect = window_rect_on_surface(window);
    return {rect.left + window->client.left, rect.top + window->client.top,
            rect.left + window->client.right, rect.top + window->client.bottom};
}

// Asks for WS_VISIBLE on the window and on each ancestor up to its top-level window, since a
// hidden parent hides its children whatever their own style. Null is not visible; the desktop is.
bool really_visible(const WindowPtr& window)
{
    for (WindowPtr current = window; current != nullptr && current != desktop();) {
        if ((current->style & WS_VISIBLE) == 0) return false;
        if ((current->style & WS_CHILD) == 0) return true;
        current = window_of(current->parent);
    }
    return window != nullptr;
}

// Gives the widths of the four borders, not a rectangle on the screen. With a frame of 4 and a
// caption of 19, for instance, the result is 4, 23, 4, 4 for left, top, right and bottom.
RECT nonclient_edges(DWORD style, DWORD ex_style)
{
    int frame = 0;
    // Only one of these frames applies, the sizing frame before the dialog frame before the thin
    // border. WS_CAPTION contains the bits of the last two, so a captioned window without a sizing
    // frame gets the dialog frame.
    if ((style & WS_THICKFRAME) != 0) {
        frame = GetSystemMetrics(SM_CXFRAME);
    } else if ((style & WS_DLGFRAME) != 0 || (ex_style & WS_EX_DLGMODALFRAME) != 0) {
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    } else if ((style & WS_BORDER) != 0) {
        frame = GetSystemMetrics(SM_CXBORDER);
    }
    if ((ex_style & WS_EX_CLIENTEDGE) != 0) frame += GetSystemMetrics(SM_CXEDGE);
    if ((ex_style & WS_EX_STATICEDGE) != 0) frame += GetSystemMetrics(SM_CXBORDER);
    RECT edges{frame, frame, frame, frame};
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; testing for non-zero would give a caption
    // to a window that has just a border.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        edges.top += (ex_style & WS_EX_TOOLWINDOW) != 0 ? GetSystemMetrics(SM_CYSMCAPTION)
                                                        : GetSystemMetrics(SM_CYCAPTION);
    }
    if ((style & WS_VSCROLL) != 0) edges.right += GetSystemMetrics(SM_CXVSCROLL);
    if ((style & WS_HSCROLL) != 0) edges.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return edges;
}

void resize_surface(Window& window)
{
    // Children own no surface; they use that of their top-level window.
    if ((window.style & WS_CHILD) != 0) return;
    // At least one pixel each way, so an empty window still gets a surface that can be drawn on.
    const int width = std::max<LONG>(window.rect.right - window.rect.left, 1);
    const int height = std::max<LONG>(window.rect.bottom - window.rect.top, 1);
    if (window.surface != nullptr && cairo_image_surface_get_width(window.surface) == width &&
        cairo_image_surface_get_height(window.surface) == height)
        return;
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (window.surface != nullptr) {
        cairo_t* cr = cairo_create(fresh);
        // SOURCE copies the old pixels together with their alpha instead of blending them. Area
        // beyond the old surface stays transparent until it is painted.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, window.surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(window.surface);
    }
    window.surface = fresh;
}

LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(window, message, wParam, lParam);
}

namespace {

// Per thread, so one thread adding children in order does not affect windows created by another.
thread_local HWND parent_in_order = nullptr;

}  // namespace

// While the object lives, new children of `parent` are added behind their siblings instead of in
// front. The former value is kept and put back by the destructor, so scopes can nest.
ChildrenInOrder::ChildrenInOrder(HWND parent) : previous_(std::exchange(parent_in_order, parent)) {}

ChildrenInOrder::~ChildrenInOrder() { parent_in_order = previous_; }

void add_to_parent(const WindowPtr& window)
{
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    const auto parent = all.windows.find(window->parent);
    // When the parent is no longer in the table, the window is left in no child list.
    if (parent == all.windows.end()) return;
    auto& siblings = parent->second->children;
    if (window->parent == parent_in_order) {
        siblings.push_back(window->handle);
        return;
    }
    // Topmost windows stay above the others.
    auto position = siblings.begin();
    // A topmost window goes to the very front, another one in front of the first sibling that is
    // not topmost: adding C to [T1, T2, A, B] gives [T1, T2, C, A, B].
    if ((window->ex_style & WS_EX_TOPMOST) == 0) {
        position = std::find_if(siblings.begin(), siblings.end(), [&](HWND sibling) {
            // `at` throws for an unknown handle. It relies on `remove` taking a window out of its
            // parent's list before erasing it from the table.
            return (all.windows.at(sibling)->ex_style & WS_EX_TOPMOST) == 0;
        });
    }
    siblings.insert(position, window->handle);
}

// Uses window->parent to find the list, so it has to run before that field is changed. A window
// that is not in the list is left alone.
void remove_from_parent(const WindowPtr& window)
{
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    const auto parent = all.windows.find(window->parent);
    if (parent == all.windows.end()) return;
    auto& siblings = parent->second->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window->handle), siblings.end());
}

namespace {

HWND new_handle()
{
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    const auto handle = reinterpret_cast<HWND>(all.next_handle);
    all.next_handle += 4;
    return handle;
}

void insert(const WindowPtr& window)
{
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    // The window enters the table before the child list, so the handles in a child list can be
    // resolved.
    all.windows[window->handle] = window;
    ++window->window_class->windows;
    add_to_parent(window);
}

void remove(const WindowPtr& window)
{
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    remove_from_parent(window);
    // Holders of a WindowPtr see this flag after the handle has gone from the table;
    // message-sending code tests it to learn that a handler destroyed the window.
    window->destroyed = true;
    --window->window_class->windows;
    all.windows.erase(window->handle);
}

// Tells the parent, and then further ancestors, about a child's creation or destruction. It climbs
// as far as the first top-level window or the first ancestor with WS_EX_NOPARENTNOTIFY, which is
// still told. Each step looks the handle up again, because a handler may have destroyed an
// ancestor.
void notify_parents(const WindowPtr& window, WORD event)
{
    if ((window->style & WS_CHILD) == 0 || (window->ex_style & WS_EX_NOPARENTNOTIFY) != 0) return;
    for (WindowPtr parent = window_of(window->parent); parent && parent != desktop();
         parent = window_of(parent->parent)) {
        // The event is in the low word and the child's id in the high word: WM_CREATE (1) for id 5
        // gives 0x00050001.
        send(parent->handle, WM_PARENTNOTIFY, MAKEWPARAM(event, static_cast<int>(window->id)),
             reinterpret_cast<LPARAM>(window->handle));
        if ((parent->style & WS_CHILD) == 0 || (parent->ex_style & WS_EX_NOPARENTNOTIFY) != 0)
            break;
    }
}

// WM_NCDESTROY children first, then the window leaves the table.
void finish_destroy(const WindowPtr& window)
{
    // A copy, because each child's `remove` erases it from this very list.
    const std::vector<HWND> children = window->children;
    for (HWND child : children)
        if (const WindowPtr found = window_of(child)) finish_destroy(found);
    // Sent while the handle is still in the table, so the procedure can use it one last time.
    send(window->handle, WM_NCDESTROY, 0, 0);
    if (window->shape != nullptr) DeleteObject(window->shape);
    remove(window);
}

// WM_DESTROY parent first.
void send_destroy(const WindowPtr& window)
{
    // Set before WM_DESTROY goes out, so a handler that calls DestroyWindow on the same window
    // returns at once and does not start over.
    window->destroying = true;
    forget_window(window->handle);
    send(window->handle, WM_DESTROY, 0, 0);
    // Copied after the window's own WM_DESTROY, so children its handler destroyed are already
    // gone. The lookup in the loop skips those that vanish while their siblings are told.
    const std::vector<HWND> children = window->children;
    for (HWND child : children)
        if (const WindowPtr found = window_of(child)) send_destroy(found);
}

// For a window that refused WM_NCCREATE: it got no WM_CREATE, so it gets no WM_DESTROY either,
// only WM_NCDESTROY.
void destroy_unsent(const WindowPtr& window)
{
    send(window->handle, WM_NCDESTROY, 0, 0);
    remove(window);
}

// The class whose windows CreateWindowExW refuses (standin::refuse_windows_of_class), upper-case.
std::wstring& refused_class()
{
    // Empty means that no class is refused.
    static std::wstring name;
    return name;
}

std::wstring upper(const std::wstring& text)
{
    std::wstring result = text;
    for (wchar_t& c : result) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return result;
}

bool refused(const WindowClass& window_class)
{
    // Both sides are upper-case, so the class matches whatever the case of its name.
    return !refused_class().empty() && upper(window_class.name) == refused_class();
}

}  // namespace
}  // namespace win32_detail

// Holds one class at a time: a further call replaces the former one, and null lifts the refusal.
void standin::refuse_windows_of_class(const wchar_t* class_name)
{
    win32_detail::refused_class() = class_name != nullptr ? win32_detail::upper(class_name) : L"";
}

using namespace win32_detail;

// Checks the class and parent, fills in the window and inserts it, then sends WM_NCCREATE,
// WM_CREATE, WM_SIZE and WM_MOVE, notifies the parents and finally shows the window. Each handler
// may refuse or destroy the window, so `destroyed` is tested along the way and null returned in
// that case.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID parameter)
{
    const auto window_class = find_window_class(className, instance);
    if (window_class == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (refused(*window_class)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    WindowPtr parent_window;
    if ((style & WS_CHILD) != 0) {
        // A child cannot exist without a parent; for other windows `parent` is optional and names
        // the owner.
        if (parent == nullptr) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        parent_window = window_of(parent);
        if (parent_window == nullptr) return nullptr;
    } else if (parent != nullptr && window_of(parent) == nullptr) {
        return nullptr;
    }
    auto window = std::make_shared<Window>();
    window->handle = new_handle();
    window->window_class = window_class;
    // A copy for this window, so changing its procedure later leaves the class and its other
    // windows alone.
    window->procedure = window_class->procedure;
    window->ex_style = exStyle;
    // WS_VISIBLE is held back until the end; ShowWindow then sees a real change from hidden to
    // shown and sends its messages.
    window->style = style & ~WS_VISIBLE;
    // Neither child nor popup means an overlapped window, which gets a caption even when the
    // caller did not ask for one.
    if ((style & (WS_CHILD | WS_POPUP)) == 0) window->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    if ((window->style & WS_CAPTION) == WS_CAPTION && (style & WS_CHILD) == 0)
        window->ex_style |= WS_EX_WINDOWEDGE;
    window->text = windowName != nullptr ? windowName : L"";
    window->instance = instance;
    window->extra.assign(static_cast<std::size_t>(window_class->window_extra), 0);
    window->thread = std::this_thread::get_id();
    if ((style & WS_CHILD) != 0) {
        window->parent = parent;
        // For a child the menu parameter carries its control id, not a menu.
        window->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
        window->parent = desktop()->handle;
        // The owner is a top-level window: the root of the window given.
        if (const WindowPtr owner = window_of(parent)) window->owner = top_level_of(owner)->handle;
    }
    if ((style & WS_CHILD) == 0) {
        const RECT work = standin::primary_work_area();
        // A default x makes the given y irrelevant as well, and below a default width does the
        // same to the height.
        if (x == CW_USEDEFAULT) x = work.left, y = work.top;
        if (width == CW_USEDEFAULT)
            width = standin::screen_width / 2, height = standin::screen_height / 2;
    } else {
        if (x == CW_USEDEFAULT) x = 0, y = 0;
        if (width == CW_USEDEFAULT) width = 0, height = 0;
    }
    // Negative sizes become 0, so right and bottom are not less than left and top.
    window->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // Must come before the first message, since handlers look the window up by its handle.
    insert(window);
    // Clears the error that looking up a null owner above leaves behind.
    SetLastError(ERROR_SUCCESS);

    // Carries the style as the caller gave it, WS_VISIBLE included, and the position and size
    // after the defaults were filled in.
    CREATESTRUCTW create{
        parameter,  instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    const auto handle = window->handle;
    if ((style & WS_CHILD) == 0) send_min_max_info(window);
    if (send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
        // The handler may have destroyed the window itself before it returned 0; a second removal
        // would count the class's windows down twice.
        if (!window->destroyed) destroy_unsent(window);
        return nullptr;
    }
    if (window->destroyed) return nullptr;
    // The client area and the surface are ready before WM_CREATE, so its handler can measure the
    // window, draw on it and create children in it.
    calculate_client(window);
    resize_surface(*window);
    if (send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        // Past WM_NCCREATE the window is complete enough for the full destruction with WM_DESTROY.
        if (!window->destroyed) DestroyWindow(handle);
        return nullptr;
    }
    if (window->destroyed) return nullptr;
    send(handle, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(window->client.right - window->client.left,
                    window->client.bottom - window->client.top));
    // In screen coordinates for a top-level window and in the parent's client coordinates for a
    // child, as `rect` is.
    const POINT client_origin{window->rect.left + window->client.left,
                              window->rect.top + window->client.top};
    send(handle, WM_MOVE, 0, MAKELPARAM(client_origin.x, client_origin.y));
    notify_parents(window, static_cast<WORD>(WM_CREATE));
    if (window->destroyed) return nullptr;
    if ((style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
    return window->destroyed ? nullptr : handle;
}

// Destroys owned windows, hides the window, notifies its parents and then walks the tree twice:
// send_destroy goes from the window down to its children, finish_destroy from the children up. All
// of the WM_DESTROY handlers in that first walk thus run before the second begins to take windows
// out of the table.
BOOL DestroyWindow(HWND handle)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr || window == desktop()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A nested call from a handler during destruction; the outer call finishes the work.
    if (window->destroying) return TRUE;
    if ((window->style & WS_CHILD) == 0) {
        // Windows owned by this one go first, found in a snapshot because each call changes the
        // table. Their own owned windows follow through the recursion.
        for (const WindowPtr& other : all_windows())
            if (other->owner == handle && !other->destroying) DestroyWindow(other->handle);
    }
    // Hidden while the tree is still whole, before any WM_DESTROY is sent.
    if ((window->style & WS_VISIBLE) != 0)
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    notify_parents(window, static_cast<WORD>(WM_DESTROY));
    send_destroy(window);
    finish_destroy(window);
    return TRUE;
}

BOOL IsWindow(HWND handle) { return window_of(handle) != nullptr ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND handle)
{
    const WindowPtr window = window_of(handle);
    return window != nullptr && really_visible(window) ? TRUE : FALSE;
}

// Looks at the window's own style only; a disabled parent does not make it count as disabled.
BOOL IsWindowEnabled(HWND handle)
{
    const WindowPtr window = window_of(handle);
    return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// Climbs from `handle` through WS_CHILD windows. A window is not its own child, and a top-level
// window is not a child of the desktop, because the climb ends at the first window without
// WS_CHILD.
BOOL IsChild(HWND parent, HWND handle)
{
    WindowPtr current = window_of(handle);
    while (current != nullptr && (current->style & WS_CHILD) != 0) {
        if (current->parent == parent) return TRUE;
        current = window_of(current->parent);
    }
    return FALSE;
}

BOOL IsIconic(HWND handle)
{
    const WindowPtr window = window_of(handle);
    return window != nullptr && (window->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND handle)
{
    const WindowPtr window = window_of(handle);
    return window != nullptr && (window->style & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

// Reports that animation is not available; the window's visibility is unchanged, so the caller has
// to show or hide it by other means.
BOOL AnimateWindow(HWND, DWORD, DWORD)
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

// Runs ShowWindow before it returns. Its result says that the window exists, not whether it was
// visible before.
BOOL ShowWindowAsync(HWND handle, int command)
{
    if (window_of(handle) == nullptr) return FALSE;
    ShowWindow(handle, command);
    return TRUE;
}

// Returns whether the window was visible before, judged by its own style and not by its parents'.
BOOL ShowWindow(HWND handle, int command)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return FALSE;
    const bool was_visible = (window->style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    if (show != was_visible) {
        // Sent only on a real change, before the style changes. The handler may destroy the
        // window, hence the test that follows.
        send(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (window->destroyed) return was_visible ? TRUE : FALSE;
    }
    // Applies also to a window that is already visible: showing it again activates it, except for
    // children, the no-activate commands and WS_EX_NOACTIVATE.
    const bool activate = show && (window->style & WS_CHILD) == 0 && command != SW_SHOWNA &&
                          command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
                          (window->ex_style & WS_EX_NOACTIVATE) == 0;
    // Position, size, order and activation stay as they are; SetWindowPos is used for the
    // visibility alone.
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (show != was_visible) flags |= show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    if (show != was_visible) SetWindowPos(handle, nullptr, 0, 0, 0, 0, flags);
    if (activate && !window->destroyed) SetActiveWindow(handle);
    return was_visible ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND handle, BOOL enable)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return FALSE;
    const bool was_disabled = (window->style & WS_DISABLED) != 0;
    // The window is already in the state asked for, so the focus stays and no WM_ENABLE is sent.
    if (was_disabled == (enable == FALSE)) return was_disabled ? TRUE : FALSE;
    if (enable != FALSE) {
        window->style &= ~WS_DISABLED;
    } else {
        window->style |= WS_DISABLED;
        const HWND focus = GetFocus();
        // The focus is taken from the window or a descendant of it, so that keys no longer go into
        // a disabled window.
        if (focus == handle || IsChild(handle, focus) != FALSE) SetFocus(nullptr);
    }
    send(handle, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
    return was_disabled ? TRUE : FALSE;
}

HWND GetDesktopWindow() { return desktop()->handle; }

HWND GetParent(HWND handle)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return nullptr;
    // The owner for a window that is not a child, null if it has none. GetAncestor with GA_PARENT
    // gives the desktop for a top-level window instead.
    return (window->style & WS_CHILD) != 0 ? window->parent : window->owner;
}

// Moves the window in the tree and returns the former parent, which is the desktop's handle for a
// top-level window. Null as the new parent means the desktop. The styles are left alone, so a
// caller that turns a top-level window into a child has to set WS_CHILD itself.
HWND SetParent(HWND handle, HWND parent)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return nullptr;
    const WindowPtr new_parent = parent != nullptr ? window_of(parent) : desktop();
    if (new_parent == nullptr) return nullptr;
    // A window placed under itself or a descendant would make a cycle, and the climbs towards the
    // top level would not end.
    if (new_parent == window || IsChild(handle, parent) != FALSE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HWND previous = window->parent;
    const bool visible = (window->style & WS_VISIBLE) != 0;
    // Hidden under the old parent and shown again under the new one. SW_SHOWNA brings it back
    // without activating it.
    if (visible) ShowWindow(handle, SW_HIDE);
    // The old parent's list is found through window->parent, so this has to come before the
    // assignment.
    remove_from_parent(window);
    window->parent = new_parent->handle;
    add_to_parent(window);
    if (visible) ShowWindow(handle, SW_SHOWNA);
    return previous;
}

HWND GetAncestor(HWND handle, UINT flags)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr || window == desktop()) return nullptr;
    switch (flags) {
    case GA_PARENT: return window->parent;
    case GA_ROOT: return top_level_of(window)->handle;
    case GA_ROOTOWNER: {
        // Goes from owner to owner until a window has none.
        WindowPtr root = top_level_of(window);
        while (const WindowPtr owner = window_of(root->owner)) root = owner;
        return root->handle;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// Children are listed from top to bottom, so the first is the topmost, and "next" means one place
// lower. Past either end the answer is null.
HWND GetWindow(HWND handle, UINT command)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return nullptr;
    if (command == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
    if (command == GW_OWNER) return window->owner;
    // The desktop has no parent and therefore no siblings, so it gets null here.
    const WindowPtr parent = window_of(window->parent);
    if (parent == nullptr) return nullptr;
    const auto& siblings = parent->children;
    const auto position = std::find(siblings.begin(), siblings.end(), handle);
    switch (command) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return position + 1 < siblings.end() ? *(position + 1) : nullptr;
    case GW_HWNDPREV: return position != siblings.begin() ? *(position - 1) : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetTopWindow(HWND handle)
{
    const WindowPtr window = handle != nullptr ? window_of(handle) : desktop();
    if (window == nullptr || window->children.empty()) return nullptr;
    return window->children.front();
}

// Searches the direct children only, from top to bottom; when several share an id, the topmost is
// returned.
HWND GetDlgItem(HWND dialog, int id)
{
    const WindowPtr window = window_of(dialog);
    if (window == nullptr) return nullptr;
    for (HWND child : window->children)
        if (const WindowPtr found = window_of(child); found && found->id == id) return child;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND handle)
{
    const WindowPtr window = window_of(handle);
    // A window without WS_CHILD gives 0 even if an id was stored for it.
    return window != nullptr && (window->style & WS_CHILD) != 0 ? static_cast<int>(window->id) : 0;
}

namespace {

// Visits each child before its own children. False from the callback travels up through all levels
// and ends the whole walk.
bool enumerate_children(const WindowPtr& parent, WNDENUMPROC procedure, LPARAM data)
{
    // A copy, because the callback may create, destroy or reorder windows; those destroyed
    // meanwhile are skipped below.
    const std::vector<HWND> children = parent->children;
    for (HWND child : children) {
        const WindowPtr window = window_of(child);
        if (window == nullptr) continue;
        if (procedure(child, data) == FALSE) return false;
        if (!enumerate_children(window, procedure, data)) return false;
    }
    return true;
}

}  // namespace

BOOL EnumWindows(WNDENUMPROC procedure, LPARAM data)
{
    if (procedure == nullptr) return FALSE;
    // A snapshot from top to bottom; windows created by the callback are not visited.
    const std::vector<HWND> top_level = desktop()->children;
    for (HWND window : top_level)
        if (IsWindow(window) && procedure(window, data) == FALSE) return FALSE;
    return TRUE;
}

// A null parent walks all windows below the desktop, at every depth.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM data)
{
    const WindowPtr window = parent != nullptr ? window_of(parent) : desktop();
    if (window == nullptr || procedure == nullptr) return FALSE;
    return enumerate_children(window, procedure, data) ? TRUE : FALSE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC procedure, LPARAM data)
{
    if (procedure == nullptr) return FALSE;
    const std::vector<HWND> top_level = desktop()->children;
    // A window destroyed during the walk gives thread id 0 and so does not match a real thread.
    for (HWND window : top_level)
        if (GetWindowThreadProcessId(window, nullptr) == threadId &&
            procedure(window, data) == FALSE)
            return FALSE;
    return TRUE;
}

// Returns 0 for a bad handle and then leaves *processId untouched.
DWORD GetWindowThreadProcessId(HWND handle, DWORD* processId)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return 0;
    if (processId != nullptr) *processId = win32_detail::window_process_id(handle);
    return thread_id_of(window->thread);
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

int GetWindowTextW(HWND handle, LPWSTR text, int size)
{
    // Checked before sending, so a procedure does not get a null buffer or a size of 0. The text
    // itself comes from the window's procedure, which may answer with something other than the
    // stored text.
    if (window_of(handle) == nullptr || text == nullptr || size <= 0) return 0;
    return static_cast<int>(
        send(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND handle)
{
    if (window_of(handle) == nullptr) return 0;
    return static_cast<int>(send(handle, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextW(HWND handle, LPCWSTR text)
{
    if (window_of(handle) == nullptr) return FALSE;
    // Null is sent as an empty string, so the procedure gets a real pointer.
    return send(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : L"")) != 0
               ? TRUE
               : FALSE;
}

namespace {

bool extra_index(const Window& window, int index, std::size_t width)
{
    // The whole value has to fit: with 12 extra bytes and a width of 8, index 4 passes and 5 does
    // not. The sign is tested first, because a negative index would turn into a huge size.
    return index >= 0 && static_cast<std::size_t>(index) + width <= window.extra.size();
}

// The 32-bit forms take no pointers and 4 bytes of extra data.
bool refused_long_index(const Window& window, int index)
{
    // A LONG cannot hold a 64-bit pointer, so the pointer-valued indexes are refused and not cut
    // off.
    if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT ||
        (index >= 0 && !extra_index(window, index, sizeof(LONG)))) {
        SetLastError(ERROR_INVALID_INDEX);
        return true;
    }
    return false;
}

// The same structure goes out with both messages. A WM_STYLECHANGING handler can alter styleNew,
// and the altered value is what gets stored. The fields must stay in this order, old before new,
// because handlers read them through the pointer.
void change_style(const WindowPtr& window, int index, DWORD value)
{
    struct STYLESTRUCT {
        DWORD styleOld;
        DWORD styleNew;
    } change{index == GWL_STYLE ? window->style : window->ex_style, value};
    send(window->handle, WM_STYLECHANGING, static_cast<WPARAM>(index),
         reinterpret_cast<LPARAM>(&change));
    (index == GWL_STYLE ? window->style : window->ex_style) = change.styleNew;
    send(window->handle, WM_STYLECHANGED, static_cast<WPARAM>(index),
         reinterpret_cast<LPARAM>(&change));
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND handle, int index)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return 0;
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(handle));
    case GWLP_ID: return window->id;
    // The cast to LONG extends the sign, so a style with WS_POPUP, the top bit, reads as a
    // negative number.
    case GWL_STYLE: return static_cast<LONG>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG>(window->ex_style);
    case GWLP_USERDATA: return window->user_data;
    default: break;
    }
    // Other indexes are byte offsets into the extra data; an unknown negative index fails here
    // too.
    if (!extra_index(*window, index, sizeof(LONG_PTR))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR value = 0;
    // memcpy, because the offset need not be aligned for a LONG_PTR.
    std::memcpy(&value, window->extra.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return 0;
    // The previous value may well be 0, so a caller tells success from failure by the last error,
    // which has to start out clear.
    SetLastError(ERROR_SUCCESS);
    const LONG_PTR previous = GetWindowLongPtrW(handle, index);
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is refused and the old one stays, since later messages would have
        // nothing to call.
        if (value == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        window->procedure = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWLP_HINSTANCE: window->instance = reinterpret_cast<HINSTANCE>(value); return previous;
    case GWLP_HWNDPARENT:
        // For a child this moves the window in the tree, for others it just records a new owner.
        if ((window->style & WS_CHILD) != 0)
            return reinterpret_cast<LONG_PTR>(SetParent(handle, reinterpret_cast<HWND>(value)));
        window->owner = reinterpret_cast<HWND>(value);
        return previous;
    case GWLP_ID: window->id = value; return previous;
    case GWL_STYLE:
    case GWL_EXSTYLE: change_style(window, index, static_cast<DWORD>(value)); return previous;
    case GWLP_USERDATA: window->user_data = value; return previous;
    default: break;
    }
    if (!extra_index(*window, index, sizeof(LONG_PTR))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    std::memcpy(window->extra.data() + index, &value, sizeof value);
    return previous;
}

LONG GetWindowLongW(HWND handle, int index)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr || refused_long_index(*window, index)) return 0;
    // Negative indexes share the pointer-sized function; the values that need more than 32 bits by
    // nature were refused above.
    if (index < 0) return static_cast<LONG>(GetWindowLongPtrW(handle, index));
    LONG value = 0;
    std::memcpy(&value, window->extra.data() + index, sizeof value);
    return value;
}

LONG SetWindowLongW(HWND handle, int index, LONG value)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr || refused_long_index(*window, index)) return 0;
    // Goes through SetWindowLongPtrW, so a style change made here sends the same style messages.
    if (index < 0) return static_cast<LONG>(SetWindowLongPtrW(handle, index, value));
    LONG previous = 0;
    // Reads the old value before overwriting it, and touches 4 bytes only, so a neighbouring value
    // in the extra data survives.
    std::memcpy(&previous, window->extra.data() + index, sizeof previous);
    std::memcpy(window->extra.data() + index, &value, sizeof value);
    return previous;
}
