// First: <fcntl.h> defines LOCK_WRITE as a macro, which the storage types declare.
#include "platform/win32/files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/win32/file_handles.h"
#include "platform/win32/file_time.h"
#include "platform/win32/last_error.h"
#include "platform/win32/posix_error.h"

using namespace win32_detail;

BOOL GetFileTime(HANDLE handle, FILETIME* creation, FILETIME* access, FILETIME* modification)
{
    const auto file = find_file(handle);
    if (!file) return FALSE;
    struct statx status {};
    if (statx(file->descriptor, "", AT_EMPTY_PATH, STATX_BTIME | STATX_ATIME | STATX_MTIME,
              &status) != 0)
        return fail_with_errno();
    const auto time_of = [](const statx_timestamp& t) {
        return filetime_from(timespec{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)});
    };
    const bool born = (status.stx_mask & STATX_BTIME) != 0;
    if (creation != nullptr) *creation = time_of(born ? status.stx_btime : status.stx_mtime);
    if (access != nullptr) *access = time_of(status.stx_atime);
    if (modification != nullptr) *modification = time_of(status.stx_mtime);
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE handle, LARGE_INTEGER* size)
{
    if (size == nullptr) return fail_with(ERROR_INVALID_PARAMETER);
    const auto file = find_file(handle);
    if (!file) return FALSE;
    struct stat status {};
    if (fstat(file->descriptor, &status) != 0) return fail_with_errno();
    size->QuadPart = status.st_size;
    return TRUE;
}
