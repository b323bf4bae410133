#include "platform/win32/window.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "platform/win32/last_error.h"

namespace {

struct Window {
    std::wstring text;
};

struct Windows {
    std::mutex mutex;
    std::map<HWND, Window> windows;
    ULONG_PTR next_handle = 0x10000;
};

Windows& windows()
{
    static Windows instance;
    return instance;
}

// The window of a handle, or null with ERROR_INVALID_WINDOW_HANDLE; the caller holds the lock.
Window* find_window(Windows& all, HWND handle)
{
    const auto found = all.windows.find(handle);
    if (found == all.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return &found->second;
}

}  // namespace

BOOL IsWindow(HWND window)
{
    Windows& all = windows();
    const std::lock_guard lock(all.mutex);
    return all.windows.count(window) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR text, int size)
{
    Windows& all = windows();
    const std::lock_guard lock(all.mutex);
    const Window* found = find_window(all, window);
    if (found == nullptr || text == nullptr || size <= 0) {
        return 0;
    }
    const std::size_t count = std::min<std::size_t>(found->text.size(), size - 1);
    found->text.copy(text, count);
    text[count] = L'\0';
    return static_cast<int>(count);
}

int GetWindowTextLengthW(HWND window)
{
    Windows& all = windows();
    const std::lock_guard lock(all.mutex);
    const Window* found = find_window(all, window);
    return found != nullptr ? static_cast<int>(found->text.size()) : 0;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    Windows& all = windows();
    const std::lock_guard lock(all.mutex);
    Window* found = find_window(all, window);
    if (found == nullptr) {
        return FALSE;
    }
    found->text = text != nullptr ? text : L"";
    return TRUE;
}

namespace standin {

HWND create_window(const wchar_t* text)
{
    Windows& all = windows();
    const std::lock_guard lock(all.mutex);
    const auto handle = reinterpret_cast<HWND>(all.next_handle);
    all.next_handle += 4;
    all.windows[handle].text = text != nullptr ? text : L"";
    return handle;
}

void destroy_window(HWND window)
{
    Windows& all = windows();
    const std::lock_guard lock(all.mutex);
    all.windows.erase(window);
}

}  // namespace standin
