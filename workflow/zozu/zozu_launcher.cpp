/*
 * Opens an outside program by trying its running window first and falling back on a path on disk.
 * The window search filters top-level windows by their process's image name, then by title. The
 * path search tries the program-files folder, then two Start-menu trees, and stores a hit in one
 * static string that later calls return without looking at the disk. Callers that need the file to
 * be there therefore check it again. File queries take an error code, so a failure reads as
 * nothing found.
 */
#include "workflow/zozu/zozu_launcher.h"

#include <locale>
#include <vector>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem.hpp>

#include "platform/com/class_objects.h"
#include "platform/com/com_ptr.h"
#include "platform/com/shell_link.h"
#include "platform/win32/files.h"
#include "platform/win32/input.h"
#include "platform/win32/processes.h"
#include "platform/win32/shell.h"
#include "platform/win32/window.h"

namespace Tavrin {
namespace {

namespace fs = boost::filesystem;

const wchar_t* const FolderParts[] = {L"Quillon Instruments", L"ZOZU Ultra", L"ZOZU Ultra Control Interface"};
const wchar_t* const ProgramName = L"ZOZU.exe";
const wchar_t* const ShortcutName = L"ZOZU Ultra Control Interface.lnk";
const wchar_t* const TitleKey = L"zozu";
// OpenProcess must grant both rights, so a process that refuses either one is not taken for the
// program.
constexpr DWORD ProcessAccess = PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ;
constexpr DWORD ImageNameSize = 520;
constexpr INT_PTR LastShellError = 32;
constexpr int ShowDefault = 10;

// Handed out by reference so that the search can fill it and the forget call can empty it. Empty
// means that nothing has been found yet.
std::wstring& CachedPath()
{
    static std::wstring path;
    return path;
}

bool NamesEqual(const std::wstring& a, const std::wstring& b) { return boost::algorithm::iequals(a, b, std::locale()); }

bool Exists(const fs::path& path)
{
    boost::system::error_code error;
    // Follows symbolic links, so a link whose target is gone counts as missing.
    const fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status);
}

fs::path FolderPath(int csidl)
{
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
    return fs::path(folder);
}

// Depth first, each folder in the order it lists; a subfolder that cannot be read is passed over.
fs::path FindShortcut(const fs::path& folder)
{
    if (folder.empty()) return {};
    boost::system::error_code error;
    fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
    // The error is tested before the entry is used. A failed step ends the search of this tree
    // with an empty path, and the caller goes on to the next one.
    for (const fs::recursive_directory_iterator end; !error && entry != end; entry.increment(error))
        if (NamesEqual(entry->path().filename().wstring(), ShortcutName)) return entry->path();
    return {};
}

std::wstring ResolveShortcut(const fs::path& shortcut)
{
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    // The order matters: the link object must have loaded the file before it can be resolved, and
    // the chain stops at the first failure. Resolve is compared with S_OK because FAILED would let
    // S_FALSE through.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.ReleaseAndGetAddressOf()))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.ReleaseAndGetAddressOf()))) ||
        FAILED(file->Load(shortcut.wstring().c_str(), 0)) || link->Resolve(nullptr, 0) != S_OK)
        return {};
    wchar_t target[MAX_PATH] = {};
    if (FAILED(link->GetPath(target, MAX_PATH, nullptr, SLGP_SHORTPATH))) return {};
    return target;
}

// The image of the window's process is "ZOZU.exe"; a process that cannot be opened or whose
// image cannot be named is not.
bool IsProgramWindow(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(ProcessAccess, FALSE, processId);
    if (process == nullptr) return false;
    std::vector<wchar_t> image(ImageNameSize);
    // Windows gives this name in device form rather than with a drive letter, so only its last
    // component is compared. A length of 0 means failure.
    const DWORD length = K32GetProcessImageFileNameW(process, image.data(), ImageNameSize);
    CloseHandle(process);
    return length != 0 && NamesEqual(fs::path(std::wstring(image.data(), length)).filename().wstring(), ProgramName);
}

BOOL KeepProgramWindow(HWND window, LPARAM kept)
{
    if (IsProgramWindow(window)) reinterpret_cast<std::vector<HWND>*>(kept)->push_back(window);
    // TRUE keeps the enumeration going, so all matching windows are gathered and the title can be
    // checked afterwards.
    return TRUE;
}

std::wstring WindowTitle(HWND window)
{
    // One more for the terminating null: a title of 4 characters needs a buffer of 5, and an
    // untitled window still gets 1.
    std::vector<wchar_t> title(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
    const int length = GetWindowTextW(window, title.data(), static_cast<int>(title.size()));
    return std::wstring(title.data(), static_cast<std::size_t>(length > 0 ? length : 0));
}

}  // namespace

std::wstring FindZOZUControlSoftware()
{
    std::wstring& cached = CachedPath();
    if (!cached.empty()) return cached;
    const fs::path programFiles = FolderPath(CSIDL_PROGRAM_FILES);
    if (!programFiles.empty()) {
        fs::path program = programFiles;
        for (const wchar_t* part : FolderParts) program /= part;
        program /= ProgramName;
        if (Exists(program)) return cached = program.wstring();
    }
    // The user's own programs come before those of all users, and the first target that exists
    // wins.
    for (const int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
        const fs::path shortcut = FindShortcut(FolderPath(csidl));
        if (shortcut.empty() || !Exists(shortcut)) continue;
        // A shortcut left behind by an uninstall must not hide a later step's program.
        const std::wstring target = ResolveShortcut(shortcut);
        if (!target.empty() && Exists(target)) return cached = target;
    }
    return {};
}

bool IsZOZUControlSoftwareInstalled()
{
    const std::wstring path = FindZOZUControlSoftware();
    return !path.empty() && Exists(path);
}

HWND FindZOZUControlWindow()
{
    std::vector<HWND> kept;
    EnumWindows(KeepProgramWindow, reinterpret_cast<LPARAM>(&kept));
    for (const HWND window : kept)
        if (boost::algorithm::icontains(WindowTitle(window), TitleKey, std::locale())) return window;
    return nullptr;
}

bool OpenZOZUControlSoftware()
{
    // Comes before the path search, so a running copy is brought forward even when no installed
    // path can be found.
    if (const HWND window = FindZOZUControlWindow()) {
        // The asynchronous form does not wait for the other process to handle the request.
        ShowWindowAsync(window, SW_RESTORE);
        SetForegroundWindow(window);
        return true;
    }
    const std::wstring path = FindZOZUControlSoftware();
    if (path.empty() || !Exists(path)) return false;
    const std::wstring folder = fs::path(path).parent_path().wstring();
    const HINSTANCE started = ShellExecuteW(nullptr, nullptr, path.c_str(), nullptr, folder.c_str(), ShowDefault);
    // The shell answers 32 or less when it could not start the program.
    return reinterpret_cast<INT_PTR>(started) > LastShellError;
}

void ForgetZOZUControlSoftware() { CachedPath().clear(); }

}  // namespace Tavrin
