#pragma once

// The registered window classes, shared by the window tree.

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/window_class.h"

namespace win32_detail {

struct LoadedLibrary {
    std::string file;
    const void* base = nullptr;
};

struct WindowClass {
    std::wstring name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    // The library that held the procedure when the class was registered: its file and base,
    // as another library may be loaded where an unloaded one stood.
    LoadedLibrary procedure_library;
    int window_extra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON small_icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::vector<BYTE> class_extra;
    int windows = 0;  // how many windows of the class exist
};

// The class of `name` (or atom) for `instance`, falling back on a global class; null with
// ERROR_CLASS_DOES_NOT_EXIST.
std::shared_ptr<WindowClass> find_window_class(LPCWSTR name, HINSTANCE instance);

}  // namespace win32_detail
