#include "platform/win32/find_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "platform/win32/file_handles.h"
#include "platform/win32/files.h"
#include "platform/win32/file_time.h"
#include "platform/win32/last_error.h"
#include "platform/win32/posix_error.h"
#include "platform/win32/posix_path.h"

using namespace win32_detail;

namespace {

// A search that found its one entry; there is no next.
struct FindSearch final : HandleObject {};

HANDLE fail_find(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR name, WIN32_FIND_DATAW* data)
{
    std::string path;
    if (data == nullptr) return fail_find(ERROR_INVALID_PARAMETER);
    if (!posix_path(name, path)) return INVALID_HANDLE_VALUE;
    const std::wstring text(name);
    const std::wstring last = text.substr(text.find_last_of(L'/') + 1);
    if (last.find_first_of(L"*?") != std::wstring::npos) return fail_find(ERROR_NOT_SUPPORTED);
    if (last.empty() || last.size() >= MAX_PATH) return fail_find(ERROR_FILE_NOT_FOUND);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        const int error = errno;
        return fail_find(error == ENOENT ? missing_file_error(path) : error_from_errno(error));
    }

    std::memset(data, 0, sizeof *data);
    if (S_ISDIR(status.st_mode)) data->dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((status.st_mode & 0222) == 0) data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (data->dwFileAttributes == 0) data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    // POSIX keeps no creation time in stat; the modification time stands in for it.
    data->ftCreationTime = filetime_from(status.st_mtim);
    data->ftLastAccessTime = filetime_from(status.st_atim);
    data->ftLastWriteTime = filetime_from(status.st_mtim);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    std::wmemcpy(data->cFileName, last.c_str(), last.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return insert_handle(std::make_shared<FindSearch>());
}

BOOL FindClose(HANDLE search)
{
    if (!remove_handle<FindSearch>(search)) return fail_with(ERROR_INVALID_HANDLE);
    return TRUE;
}
