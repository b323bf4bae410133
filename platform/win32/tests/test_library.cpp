/*
 * Exports functions under unmangled C names, so that they can be found by name in the loaded
 * library.
 */
#include "platform/win32/window.h"
#include "platform/win32/module.h"

#define TEST_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))

TEST_LIBRARY_EXPORT int test_library_answer() { return 42; }

TEST_LIBRARY_EXPORT HMODULE test_library_own_module()
{
    HMODULE module = nullptr;
    // An address inside this library identifies its module, and the unchanged reference count
    // means the caller owes no FreeLibrary.
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&test_library_own_module), &module);
    return module;
}

TEST_LIBRARY_EXPORT LRESULT test_library_window_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}
