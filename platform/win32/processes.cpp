#include "platform/win32/processes.h"

#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/win32/file_handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/utf8_codec.h"
#include "platform/win32/window.h"

using namespace win32_detail;

namespace {

struct ProcessInfo {
    std::wstring image;
    bool openable = true;
};

struct Processes {
    std::mutex mutex;
    std::map<HWND, DWORD> windows;
    std::map<DWORD, ProcessInfo> outside;
};

Processes& processes()
{
    static Processes* const instance = new Processes;
    return *instance;
}

// This process's image.
std::wstring own_image()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return L"";
    bool invalid = false;
    return decode_utf8(std::string(path, static_cast<std::size_t>(length)), invalid);
}

}  // namespace

namespace win32_detail {

OpenProcessObject::OpenProcessObject(std::wstring image) : image(std::move(image)) {}

DWORD window_process_id(HWND window)
{
    Processes& all = processes();
    const std::lock_guard lock(all.mutex);
    const auto found = all.windows.find(window);
    return found != all.windows.end() ? found->second : GetCurrentProcessId();
}

}  // namespace win32_detail

HANDLE OpenProcess(DWORD, BOOL, DWORD processId)
{
    if (processId == GetCurrentProcessId()) return insert_handle(std::make_shared<OpenProcessObject>(own_image()));
    ProcessInfo info;
    {
        Processes& all = processes();
        const std::lock_guard lock(all.mutex);
        const auto found = all.outside.find(processId);
        if (found == all.outside.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        info = found->second;
    }
    if (!info.openable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return insert_handle(std::make_shared<OpenProcessObject>(info.image));
}

DWORD K32GetProcessImageFileNameW(HANDLE process, LPWSTR name, DWORD size)
{
    const std::shared_ptr<OpenProcessObject> opened = find_handle<OpenProcessObject>(process);
    if (opened == nullptr || name == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (opened->image.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    if (opened->image.size() >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    opened->image.copy(name, opened->image.size());
    name[opened->image.size()] = L'\0';
    return static_cast<DWORD>(opened->image.size());
}

namespace standin {

void set_window_process(HWND window, DWORD processId, const std::wstring& imagePath, bool openable)
{
    Processes& all = processes();
    const std::lock_guard lock(all.mutex);
    all.windows[window] = processId;
    all.outside[processId] = {imagePath, openable};
}

}  // namespace standin
