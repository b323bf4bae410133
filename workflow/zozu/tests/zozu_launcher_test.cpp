// The control software's launcher over folders of its own: where it looks and in what order,
// what it keeps, the shortcuts it follows, the windows it brings forward and the starts it
// reports.

#include <gtest/gtest.h>

#include <dirent.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/input.h"
#include "platform/win32/processes.h"
#include "platform/win32/shell.h"
#include "platform/win32/window.h"
#include "workflow/zozu/zozu_launcher.h"

namespace {

namespace fs = std::filesystem;

// Must spell the same folders and file name as the launcher's own constants, as the tests put a
// program here and expect it to be found.
const fs::path InstalledPart = fs::path("Quillon Instruments") / "ZOZU Ultra" / "ZOZU Ultra Control Interface" / "ZOZU.exe";

class ZozuLauncher : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep runs in parallel apart. Leftovers under the same name
        // are removed first, as an old shortcut would change what is found.
        root = fs::temp_directory_path() / ("zozu-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // Elsewhere is not registered as a shell folder, so a program put there can be reached
        // only through a shortcut.
        for (const char* folder : {"ProgramFiles", "UserPrograms", "AllPrograms", "Elsewhere"})
            fs::create_directories(root / folder);
        standin::set_folder_path(CSIDL_PROGRAM_FILES, (root / "ProgramFiles").wstring());
        standin::set_folder_path(CSIDL_PROGRAMS, (root / "UserPrograms").wstring());
        standin::set_folder_path(CSIDL_COMMON_PROGRAMS, (root / "AllPrograms").wstring());
        standin::clear_shell_executions();
        // Any value above 32 counts as a successful start; 42 is simply one of them.
        standin::set_shell_execute_result(42);
        // Without this the path kept by an earlier test would be returned before the new folders
        // are looked at.
        Tavrin::ForgetZOZUControlSoftware();
    }
    void TearDown() override
    {
        for (const HWND window : windows) DestroyWindow(window);
        Tavrin::ForgetZOZUControlSoftware();
        standin::set_shell_execute_result(42);
        std::error_code error;
        // A folder without permissions could not be listed and emptied, so they are given back
        // before the removal. In tests that have no such folder the call only fills the error
        // code.
        fs::permissions(root / "UserPrograms" / "Locked", fs::perms::owner_all, error);
        fs::remove_all(root, error);
    }

    // The content does not matter, since the launcher only asks whether the file exists. The path
    // is returned so that a call can be nested as a shortcut's target.
    fs::path File(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "program\n";
        return path;
    }
    // A shortcut of this system's form: a text whose first line is the target.
    fs::path Shortcut(const fs::path& path, const fs::path& target)
    {
        // The target is not created here, which lets a test make a stale shortcut.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << target.string() << "\r\n";
        return path;
    }
    HWND Window(const std::wstring& title, DWORD processId, const std::wstring& image, bool openable = true)
    {
        // Without a parent the window is top-level, so EnumWindows visits it. It lacks WS_VISIBLE
        // and starts hidden, so a window seen visible later was shown by the launcher.
        const HWND window = CreateWindowExW(0, L"Static", title.c_str(), WS_POPUP, 0, 0, 40, 20, nullptr, nullptr,
                                            nullptr, nullptr);
        standin::set_window_process(window, processId, image, openable);
        windows.push_back(window);
        return window;
    }

    fs::path root;
    std::vector<HWND> windows;
};

TEST_F(ZozuLauncher, FindsTheInstalledProgramFirstAndKeepsItsPathWhileAskingForItEachTime)
{
    const fs::path installed = File(root / "ProgramFiles" / InstalledPart);
    Shortcut(root / "UserPrograms" / "ZOZU Ultra Control Interface.lnk", File(root / "Elsewhere" / "ZOZU.exe"));
    EXPECT_EQ(Tavrin::FindZOZUControlSoftware(), installed.wstring());
    EXPECT_TRUE(Tavrin::IsZOZUControlSoftwareInstalled());
    // The shortcut's target still exists, yet the next search returns the removed path: once a
    // path is kept, the later steps are not tried.
    fs::remove(installed);
    EXPECT_EQ(Tavrin::FindZOZUControlSoftware(), installed.wstring()) << "kept for the process";
    EXPECT_FALSE(Tavrin::IsZOZUControlSoftwareInstalled()) << "the file is asked for again";
    EXPECT_FALSE(Tavrin::OpenZOZUControlSoftware());
    // The kept path fails the existence check, so the launcher returns before it reaches the
    // shell.
    EXPECT_TRUE(standin::shell_executions().empty());
}

TEST_F(ZozuLauncher, FollowsTheUsersShortcutBeforeTheAllUsersOneWhateverItsCaseAndDepth)
{
    const fs::path users = File(root / "Elsewhere" / "user" / "ZOZU.exe");
    const fs::path everyones = File(root / "Elsewhere" / "all" / "ZOZU.exe");
    File(root / "UserPrograms" / "Accessories" / "readme.txt");
    // Differs from the launcher's shortcut name in case only and lies three folders down, so both
    // the case-blind comparison and the recursion are needed to find it.
    Shortcut(root / "UserPrograms" / "Quillon" / "Tools" / "deep" / "zozu ULTRA control interface.LNK", users);
    Shortcut(root / "AllPrograms" / "ZOZU Ultra Control Interface.lnk", everyones);
    EXPECT_EQ(Tavrin::FindZOZUControlSoftware(), users.wstring());
}

TEST_F(ZozuLauncher, AShortcutToAMissingProgramDoesNotHideTheNextOneAndIsNotKept)
{
    const fs::path everyones = File(root / "Elsewhere" / "all" / "ZOZU.exe");
    const fs::path gone = root / "Elsewhere" / "uninstalled" / "ZOZU.exe";
    Shortcut(root / "UserPrograms" / "ZOZU Ultra Control Interface.lnk", gone);
    // The empty result is not kept, so the next call searches again and can see the shortcut added
    // in between.
    EXPECT_EQ(Tavrin::FindZOZUControlSoftware(), L"") << "nothing but the stale shortcut yet";
    Shortcut(root / "AllPrograms" / "ZOZU Ultra Control Interface.lnk", everyones);
    EXPECT_EQ(Tavrin::FindZOZUControlSoftware(), everyones.wstring());
}

TEST_F(ZozuLauncher, ASymbolicLinkShortcutResolvesToItsTarget)
{
    const fs::path program = File(root / "Elsewhere" / "ZOZU.exe");
    // The launcher's existence check follows links, so this shortcut passes it only because the
    // program is there.
    fs::create_symlink(program, root / "AllPrograms" / "ZOZU Ultra Control Interface.lnk");
    EXPECT_EQ(Tavrin::FindZOZUControlSoftware(), program.wstring());
}

// While it lives, the calling thread reads folders by their permissions as any user does: the
// capabilities that let an administrator read every folder are out of its effective set.
class FolderPermissionsHold {
public:
    // Needed when the tests run as root, whose capabilities would otherwise open the locked
    // folder. If either system call fails, held() stays false and the test stops at its assertion.
    FolderPermissionsHold()
    {
        if (syscall(SYS_capget, &header_, kept_) != 0) return;
        __user_cap_data_struct dropped[2] = {kept_[0], kept_[1]};
        // Both capability numbers are below 32, so they sit in the first of the two words: bits 1
        // and 2, a mask of 6. The permitted set is left alone, which is what allows the destructor
        // to raise them again.
        dropped[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
        held_ = syscall(SYS_capset, &header_, dropped) == 0;
    }
    ~FolderPermissionsHold()
    {
        if (held_) syscall(SYS_capset, &header_, kept_);
    }
    FolderPermissionsHold(const FolderPermissionsHold&) = delete;
    FolderPermissionsHold& operator=(const FolderPermissionsHold&) = delete;

    bool held() const { return held_; }

private:
    // Version 3 of the interface uses two data elements, hence the arrays of two. Process id 0
    // means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct kept_[2]{};
    bool held_ = false;
};

TEST_F(ZozuLauncher, PassesOverASubfolderItCannotRead)
{
    const fs::path locked = root / "UserPrograms" / "Locked";
    // The inner folder has to be made before the permissions go, as nothing can be created in the
    // locked folder afterwards.
    fs::create_directories(locked / "inner");
    const fs::path program = File(root / "Elsewhere" / "ZOZU.exe");
    Shortcut(root / "UserPrograms" / "Zed" / "ZOZU Ultra Control Interface.lnk", program);
    fs::permissions(locked, fs::perms::none);
    // Destroyed at the end of the test body, so the capabilities are back before TearDown cleans
    // up.
    const FolderPermissionsHold asAnyUser;
    ASSERT_TRUE(asAnyUser.held());
    // Checks the test's own premise: if the folder could be read, the search below would prove
    // nothing about skipping it.
    DIR* const readable = opendir(locked.c_str());
    ASSERT_EQ(readable, nullptr) << "the folder must be one this thread cannot read";
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(Tavrin::FindZOZUControlSoftware(), program.wstring());
}

TEST_F(ZozuLauncher, StartsTheProgramInItsFolderAndReportsWhatTheShellAnswers)
{
    const fs::path installed = File(root / "ProgramFiles" / InstalledPart);
    EXPECT_TRUE(Tavrin::OpenZOZUControlSoftware());
    const auto executions = standin::shell_executions();
    ASSERT_EQ(executions.size(), 1u);
    EXPECT_EQ(executions[0].owner, nullptr);
    EXPECT_EQ(executions[0].verb, L"");
    EXPECT_EQ(executions[0].file, installed.wstring());
    EXPECT_EQ(executions[0].parameters, L"");
    EXPECT_EQ(executions[0].folder, installed.parent_path().wstring());
    EXPECT_EQ(executions[0].show, 10);
    // 32 is the highest answer that still means failure, so it checks the edge of the launcher's
    // comparison.
    for (const INT_PTR refusal : {2, 31, 32}) {
        standin::set_shell_execute_result(refusal);
        EXPECT_FALSE(Tavrin::OpenZOZUControlSoftware()) << "the shell answered " << refusal;
    }
}

TEST_F(ZozuLauncher, BringsForwardOnlyAZozuWindowOfTheProgramsOwnProcess)
{
    File(root / "ProgramFiles" / InstalledPart);
    const std::wstring image = (root / "ProgramFiles" / InstalledPart).wstring();
    // Each of these four windows misses one condition: the image's file name, a process that can
    // be opened, an image name at all, and the key word in the title.
    Window(L"ZOZU notes", 501, L"/opt/editor/notepad.exe");
    Window(L"ZOZU Ultra", 502, image, false);
    Window(L"ZOZU Ultra", 503, L"");
    Window(L"Main", 504, L"/somewhere/Zozu.EXE");
    EXPECT_EQ(Tavrin::FindZOZUControlWindow(), nullptr);
    EXPECT_TRUE(Tavrin::OpenZOZUControlSoftware());
    EXPECT_EQ(standin::shell_executions().size(), 1u) << "none of those is the program's window: it is started";

    // Same process and image as the "Main" window above, so the title alone makes the difference.
    // The mixed case of title and image shows that both are compared without regard to case, and
    // the image's folder is not compared.
    const HWND program = Window(L"Quillon zoZu Control", 504, L"/somewhere/Zozu.EXE");
    EXPECT_EQ(Tavrin::FindZOZUControlWindow(), program);
    EXPECT_TRUE(Tavrin::OpenZOZUControlSoftware());
    // The count is still the one from the earlier start: a running window is brought forward
    // instead of a second copy being started.
    EXPECT_EQ(standin::shell_executions().size(), 1u);
    EXPECT_EQ(GetForegroundWindow(), program);
    EXPECT_TRUE(IsWindowVisible(program));
}

}  // namespace
