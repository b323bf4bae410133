#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/win32/last_error.h"
#include "platform/win32/module.h"
#include "platform/win32/resource.h"
#include "platform/win32/window.h"
#include "platform/win32/window_class.h"
#include "platform/win32/tests/scratch_folder.h"

namespace {

using AnswerFunction = int (*)();
using OwnModuleFunction = HMODULE (*)();

constexpr wchar_t library_name[] = L"win32_test_library.dll";

std::wstring program_folder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().wstring();
}

std::wstring module_file_name(HMODULE module)
{
    wchar_t buffer[1024] = {};
    const DWORD length = GetModuleFileNameW(module, buffer, 1024);
    return std::wstring(buffer, length);
}

HMODULE module_of(const void* address)
{
    HMODULE module = nullptr;
    EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   static_cast<LPCWSTR>(address), &module));
    return module;
}

bool library_loaded() { return GetModuleHandleW(library_name) != nullptr; }

TEST(Module, LoadsADllNameAsTheSharedLibraryBesideTheProgram)
{
    const HMODULE library = LoadLibraryW(library_name);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(module_file_name(library), program_folder() + L"/win32_test_library.so");
    EXPECT_EQ(GetModuleHandleW(library_name), library);

    const auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(library, "test_library_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    const auto own_module =
        reinterpret_cast<OwnModuleFunction>(GetProcAddress(library, "test_library_own_module"));
    ASSERT_NE(own_module, nullptr);
    EXPECT_EQ(own_module(), library);
    EXPECT_EQ(module_of(reinterpret_cast<const void*>(answer)), library);

    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_FALSE(library_loaded());
}

TEST(Module, NameFormsReachTheSameLibrary)
{
    const std::wstring names[] = {
        L"win32_test_library",
        L"win32_test_library.DLL",
        program_folder() + L"/win32_test_library.dll",
        program_folder() + L"\\win32_test_library.dll",
        program_folder() + L"/win32_test_library.so",
    };
    const HMODULE first = LoadLibraryW(library_name);
    ASSERT_NE(first, nullptr);
    for (const std::wstring& name : names) {
        EXPECT_EQ(LoadLibraryW(name.c_str()), first) << std::string(name.begin(), name.end());
        EXPECT_TRUE(FreeLibrary(first));
    }
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_FALSE(library_loaded());
}

TEST(Module, ARelativeFolderIsTakenFromTheWorkingFolder)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(program_folder()).parent_path());
    const std::wstring name =
        std::filesystem::path(program_folder()).filename().wstring() + L"\\win32_test_library.dll";
    const HMODULE library = LoadLibraryW(name.c_str());
    std::filesystem::current_path(previous);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(module_file_name(library), program_folder() + L"/win32_test_library.so");
    EXPECT_TRUE(FreeLibrary(library));
}

TEST(Module, FailuresAnswerNullWithTheirCodes)
{
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibraryW(L"no_such_library.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryW(L""), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetModuleHandleW(L"no_such_library.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    const HMODULE library = LoadLibraryW(library_name);
    ASSERT_NE(library, nullptr);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetProcAddress(library, "no_such_function"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // Exported by a library the module links, not by the module itself.
    EXPECT_EQ(GetProcAddress(library, "GetLastError"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(library, reinterpret_cast<LPCSTR>(1)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // A null module is no module: nothing is searched.
    EXPECT_EQ(GetProcAddress(nullptr, "test_library_answer"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(FreeLibrary(library));

    EXPECT_FALSE(FreeLibrary(library));
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(library, "test_library_answer"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(Module, AnAddressLeadsToItsModule)
{
    static const int local_object = 0;
    EXPECT_EQ(module_of(&local_object), GetModuleHandleW(nullptr));
    EXPECT_EQ(module_of(reinterpret_cast<const void*>(&program_folder)), GetModuleHandleW(nullptr));

    const HMODULE win32_library = module_of(reinterpret_cast<const void*>(&GetLastError));
    EXPECT_NE(win32_library, nullptr);
    EXPECT_NE(win32_library, GetModuleHandleW(nullptr));
    EXPECT_EQ(GetProcAddress(win32_library, "GetLastError"),
              reinterpret_cast<FARPROC>(&GetLastError));

    HMODULE module = reinterpret_cast<HMODULE>(1);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, nullptr, &module));
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(Module, AHandleTakenFromAnAddressKeepsTheLibraryLoaded)
{
    const HMODULE library = LoadLibraryW(library_name);
    ASSERT_NE(library, nullptr);
    const FARPROC answer = GetProcAddress(library, "test_library_answer");

    HMODULE held = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCWSTR>(answer), &held));
    EXPECT_EQ(held, library);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_TRUE(library_loaded());
    EXPECT_TRUE(FreeLibrary(held));
    EXPECT_FALSE(library_loaded());
}

TEST(Module, FileNameOfTheProgramAndTruncation)
{
    const std::wstring program = std::filesystem::read_symlink("/proc/self/exe").wstring();
    EXPECT_EQ(module_file_name(nullptr), program);
    EXPECT_EQ(module_file_name(GetModuleHandleW(nullptr)), program);

    wchar_t buffer[5] = {L'x', L'x', L'x', L'x', L'x'};
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(buffer), program.substr(0, 4));

    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(&buffer), buffer, 5), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(Module, EachModuleHasItsOwnStringTable)
{
    const HMODULE library = LoadLibraryW(library_name);
    ASSERT_NE(library, nullptr);
    wchar_t buffer[64] = {};
    EXPECT_EQ(LoadStringW(library, 5, buffer, 64), 12);
    EXPECT_STREQ(buffer, L"Library five");
    EXPECT_EQ(LoadStringW(nullptr, 5, buffer, 64), 4);
    EXPECT_STREQ(buffer, L"Five");
    EXPECT_EQ(LoadStringW(library, 7, buffer, 64), 0);

    EXPECT_TRUE(FreeLibrary(library));
    // The table leaves with its module.
    EXPECT_EQ(LoadStringW(library, 5, buffer, 64), 0);
    EXPECT_EQ(FindResourceW(library, MAKEINTRESOURCEW(1), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

}  // namespace

namespace {

WNDCLASSEXW ClassOf(WNDPROC procedure)
{
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof registered;
    registered.lpfnWndProc = procedure;
    registered.lpszClassName = L"TestLibraryClass";
    return registered;
}

// A module that registered a class and was unloaded leaves no procedure behind: loaded again,
// at whatever address, it registers the class afresh.
TEST(Module, AClassOfAnUnloadedLibraryIsForgotten)
{
    HMODULE library = LoadLibraryW(library_name);
    ASSERT_NE(library, nullptr);
    const auto procedure = reinterpret_cast<WNDPROC>(GetProcAddress(library, "test_library_window_procedure"));
    ASSERT_NE(procedure, nullptr);
    WNDCLASSEXW first = ClassOf(procedure);
    ASSERT_NE(RegisterClassExW(&first), 0);
    WNDCLASSEXW found{};
    EXPECT_NE(GetClassInfoExW(nullptr, L"TestLibraryClass", &found), 0);
    EXPECT_TRUE(FreeLibrary(library));
    ASSERT_FALSE(library_loaded());

    EXPECT_EQ(GetClassInfoExW(nullptr, L"TestLibraryClass", &found), 0) << "its procedure is gone";
    WNDCLASSEXW again = ClassOf(DefWindowProcW);
    EXPECT_NE(RegisterClassExW(&again), 0);
    EXPECT_TRUE(UnregisterClassW(L"TestLibraryClass", nullptr));
}

// The loader is apt to map the next library it loads where an unloaded one stood, whether the
// module itself or one of the libraries it needs: a procedure left at that address is not the
// class's, and a window made of the class would run whatever code now lies there.
TEST(Module, AClassOfAnUnloadedLibraryIsForgottenWhenAnotherLibraryTakesItsPlace)
{
    const win32_test::ScratchFolder folder;
    std::filesystem::copy_file(std::filesystem::path(program_folder()) / "win32_test_library.so",
                               folder.path() / "win32_other_library.so");
    HMODULE library = LoadLibraryW(library_name);
    ASSERT_NE(library, nullptr);
    const auto procedure = reinterpret_cast<WNDPROC>(GetProcAddress(library, "test_library_window_procedure"));
    WNDCLASSEXW first = ClassOf(procedure);
    ASSERT_NE(RegisterClassExW(&first), 0);
    EXPECT_TRUE(FreeLibrary(library));
    ASSERT_FALSE(library_loaded());

    const HMODULE other = LoadLibraryW(folder.name("win32_other_library.so").c_str());
    ASSERT_NE(other, nullptr);
    WNDCLASSEXW found{};
    EXPECT_EQ(GetClassInfoExW(nullptr, L"TestLibraryClass", &found), 0)
        << "the other library stands " << (other == library ? "where" : "elsewhere than") << " it stood";
    EXPECT_TRUE(FreeLibrary(other));
    UnregisterClassW(L"TestLibraryClass", nullptr);
}

}  // namespace
