// First: <fcntl.h> defines LOCK_WRITE as a macro, which the storage types declare.
#include "platform/win32/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/win32/file_handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/posix_error.h"
#include "platform/win32/posix_path.h"

using namespace win32_detail;

namespace {

std::string absolute(const std::string& path)
{
    if (path.front() == '/') return path;
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof folder) == nullptr) return path;
    return std::string(folder) + "/" + path;
}

HANDLE fail_open(int descriptor, DWORD error)
{
    close(descriptor);
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share_mode, void*, DWORD disposition,
                   DWORD flags_and_attributes, HANDLE)
{
    std::string path;
    if (!posix_path(name, path)) return INVALID_HANDLE_VALUE;
    int open_flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // a FIFO must not block the open
    switch (disposition) {
    case CREATE_NEW:
        open_flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        open_flags |= O_CREAT;  // never O_TRUNC: the file is emptied once it is locked
        break;
    case OPEN_EXISTING:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const bool writing = (access & GENERIC_WRITE) != 0 || disposition == CREATE_ALWAYS;
    const bool reading = (access & GENERIC_READ) != 0;
    if (!writing)
        open_flags |= O_RDONLY;
    else
        open_flags |= reading || disposition == CREATE_ALWAYS ? O_RDWR : O_WRONLY;

    const int descriptor = open(path.c_str(), open_flags, 0666);
    if (descriptor < 0) {
        const int error = errno;
        // Creating fails with ENOENT only for a missing folder.
        SetLastError(error != ENOENT                ? error_from_errno(error)
                     : disposition == OPEN_EXISTING ? missing_file_error(path)
                                                    : ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return fail_open(descriptor, error_from_errno(errno));
    if (!S_ISREG(status.st_mode)) return fail_open(descriptor, ERROR_ACCESS_DENIED);
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);

    // Per open file, so that a second handle in this process is refused as well.
    if (flock(descriptor, (share_mode == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int error = errno;
        return fail_open(descriptor,
                         error == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : error_from_errno(error));
    }
    if (disposition == CREATE_ALWAYS && ftruncate(descriptor, 0) != 0)
        return fail_open(descriptor, error_from_errno(errno));

    auto file = std::make_shared<OpenFile>();
    file->descriptor = descriptor;
    file->access = access;
    file->path = absolute(path);
    file->delete_on_close = (flags_and_attributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    const HANDLE handle = insert_handle(std::move(file));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL CloseHandle(HANDLE handle)
{
    if (!remove_handle<OpenFile>(handle) && !remove_handle<OpenProcessObject>(handle))
        return fail_with(ERROR_INVALID_HANDLE);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR name)
{
    std::string path;
    if (!posix_path(name, path)) return FALSE;
    if (unlink(path.c_str()) != 0) {
        const int error = errno;
        return fail_with(error == ENOENT ? missing_file_error(path) : error_from_errno(error));
    }
    return TRUE;
}
