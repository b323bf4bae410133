#pragma once

// The window objects behind the handles. The table's lock is held only while it is read or
// changed, never while a window procedure runs; a window object stays alive while a caller
// holds it, and `destroyed` tells whether its window is gone.

#include <cairo.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/window.h"
#include "platform/win32/window_class_table.h"

struct HRGN__;
using HRGN = HRGN__*;

namespace win32_detail {

// A scroll bar's range, page and position (a window's own bars and the control's).
struct ScrollState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int track = 0;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> window_class;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    HWND parent = nullptr;  // the desktop for a top-level window
    HWND owner = nullptr;
    std::vector<HWND> children;  // z-order, top first
    RECT rect{};                 // in the parent's client coordinates (screen for top-level)
    RECT client{};               // in window coordinates
    std::wstring text;
    LONG_PTR id = 0;
    LONG_PTR user_data = 0;
    std::vector<BYTE> extra;
    HINSTANCE instance = nullptr;
    HRGN shape = nullptr;              // the window region, in window coordinates; owned
    cairo_region_t* update = nullptr;  // client coordinates; null when valid
    bool erase = false;
    bool nonclient_dirty = false;
    std::thread::id thread;
    bool destroying = false;
    bool destroyed = false;
    ScrollState scroll[2];  // SB_HORZ, SB_VERT
    // Top-level windows: what was painted, the whole window rectangle.
    cairo_surface_t* surface = nullptr;

    ~Window();
};

using WindowPtr = std::shared_ptr<Window>;

// Null with ERROR_INVALID_WINDOW_HANDLE when the handle is not a live window.
WindowPtr window_of(HWND handle);
WindowPtr desktop();
// The windows of the table whose predicate holds, in no particular order.
std::vector<WindowPtr> all_windows();

// The window's top-level ancestor (itself when top-level).
WindowPtr top_level_of(const WindowPtr& window);
// The client area's top-left in screen coordinates; window rectangle in screen coordinates.
POINT client_origin_on_screen(const WindowPtr& window);
RECT window_rect_on_screen(const WindowPtr& window);
// The window rectangle and client area in the coordinates of its top-level's surface.
RECT window_rect_on_surface(const WindowPtr& window);
RECT client_rect_on_surface(const WindowPtr& window);
// Visible: the window and all its ancestors have WS_VISIBLE.
bool really_visible(const WindowPtr& window);
// The non-client edges a style gives: left, top, right, bottom thickness.
RECT nonclient_edges(DWORD style, DWORD ex_style);
// Keeps the top-level surface the size of the window.
void resize_surface(Window& window);

LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Links into and out of the parent's child list (at the top of the z-order band, or at the
// bottom while a ChildrenInOrder for the parent is alive).
void add_to_parent(const WindowPtr& window);
// While alive, the children made for `parent` on this thread go to the bottom of the z-order:
// a dialog's controls are made in template order, each seeing those before it above.
class ChildrenInOrder {
public:
    explicit ChildrenInOrder(HWND parent);
    ~ChildrenInOrder();
    ChildrenInOrder(const ChildrenInOrder&) = delete;
    ChildrenInOrder& operator=(const ChildrenInOrder&) = delete;

private:
    HWND previous_;
};
void remove_from_parent(const WindowPtr& window);
// WM_GETMINMAXINFO, and the client area through WM_NCCALCSIZE (window_position.cpp).
void send_min_max_info(const WindowPtr& window);
void calculate_client(const WindowPtr& window);
// Focus, capture, activation and mouse tracking let go of a window being destroyed (input.cpp).
void forget_window(HWND window);
// The deepest visible window under a screen point and its hit-test code (window_position.cpp).
HWND window_at(POINT point, LRESULT& hit);
// The pointer came to a screen point: mouse move, cursor and leave tracking (input.cpp).
void pointer_moved(POINT screen);
// The number GetCurrentThreadId gives a thread (message_queue.cpp).
DWORD thread_id_of(std::thread::id thread);

}  // namespace win32_detail
