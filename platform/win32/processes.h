#pragma once

// Processes as the window list shows them. Every window belongs to this process unless a test
// gives it another: a process id and the path of its image, so that a window of an outside
// program can be stood in for. OpenProcess opens this process and those given;
// K32GetProcessImageFileNameW answers the image path (this system's paths stand for the native
// device paths).

#include <string>

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

constexpr DWORD PROCESS_VM_READ = 0x0010;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;

// Null, with ERROR_INVALID_PARAMETER for an unknown process or ERROR_ACCESS_DENIED for one a
// test closed to us. Closed with CloseHandle.
PLATFORM_API HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
// The units copied without the terminator; 0 with the error when the name cannot be read
// (ERROR_INSUFFICIENT_BUFFER when it does not fit).
PLATFORM_API DWORD K32GetProcessImageFileNameW(HANDLE process, LPWSTR name, DWORD size);

namespace standin {

// The window is one of process `processId`, whose image is `imagePath`: empty when its name
// cannot be read; `openable` false when the process refuses to be opened.
STANDIN_API void set_window_process(HWND window, DWORD processId, const std::wstring& imagePath,
                                    bool openable = true);

}  // namespace standin

namespace win32_detail {

// The process a window was given, else this one.
DWORD window_process_id(HWND window);

}  // namespace win32_detail
