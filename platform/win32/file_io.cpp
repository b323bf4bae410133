#include "platform/win32/files.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/win32/file_handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/posix_error.h"

using namespace win32_detail;

namespace {

std::atomic<std::uint64_t> pointer_moves{0};

struct DiskSpace {
    std::mutex mutex;
    std::optional<std::uint64_t> free;
};

DiskSpace& disk_space()
{
    static DiskSpace instance;
    return instance;
}

// One write(2), within the preset free space.
ssize_t write_some(int descriptor, const char* bytes, std::size_t count)
{
    DiskSpace& space = disk_space();
    const std::lock_guard lock(space.mutex);
    if (space.free) {
        if (*space.free == 0) {
            errno = ENOSPC;
            return -1;
        }
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, *space.free));
    }
    const ssize_t done = write(descriptor, bytes, count);
    if (done > 0 && space.free) *space.free -= static_cast<std::uint64_t>(done);
    return done;
}

}  // namespace

BOOL ReadFile(HANDLE handle, void* buffer, DWORD count, DWORD* read, void* overlapped)
{
    if (read != nullptr) *read = 0;
    if (overlapped != nullptr || (buffer == nullptr && count != 0))
        return fail_with(ERROR_INVALID_PARAMETER);
    const auto file = find_file(handle);
    if (!file) return FALSE;
    if ((file->access & GENERIC_READ) == 0) return fail_with(ERROR_ACCESS_DENIED);
    auto* bytes = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < count) {
        const ssize_t got = ::read(file->descriptor, bytes + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail_with_errno();
        if (got == 0) break;
        done += static_cast<DWORD>(got);
        if (read != nullptr) *read = done;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD count, DWORD* written, void* overlapped)
{
    if (written != nullptr) *written = 0;
    if (overlapped != nullptr || (buffer == nullptr && count != 0))
        return fail_with(ERROR_INVALID_PARAMETER);
    const auto file = find_file(handle);
    if (!file) return FALSE;
    if ((file->access & GENERIC_WRITE) == 0) return fail_with(ERROR_ACCESS_DENIED);
    const auto* bytes = static_cast<const char*>(buffer);
    DWORD done = 0;
    // write(2) may take fewer bytes than asked; the rest follows until all or an error.
    while (done < count) {
        const ssize_t put = write_some(file->descriptor, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return fail_with_errno();
        if (put == 0) return fail_with(ERROR_DISK_FULL);
        done += static_cast<DWORD>(put);
        if (written != nullptr) *written = done;
    }
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method)
{
    ++pointer_moves;
    const auto file = find_file(handle);
    if (!file) return FALSE;
    int whence = SEEK_SET;
    switch (method) {
    case FILE_BEGIN:
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        return fail_with(ERROR_INVALID_PARAMETER);
    }
    if (method == FILE_BEGIN && distance.QuadPart < 0) return fail_with(ERROR_NEGATIVE_SEEK);
    const off_t moved = lseek(file->descriptor, distance.QuadPart, whence);
    if (moved < 0)
        return fail_with(errno == EINVAL ? ERROR_NEGATIVE_SEEK : error_from_errno(errno));
    if (position != nullptr) position->QuadPart = moved;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE handle)
{
    const auto file = find_file(handle);
    if (!file) return FALSE;
    if ((file->access & GENERIC_WRITE) == 0) return fail_with(ERROR_ACCESS_DENIED);
    const off_t here = lseek(file->descriptor, 0, SEEK_CUR);
    if (here < 0 || ftruncate(file->descriptor, here) != 0) return fail_with_errno();
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle)
{
    const auto file = find_file(handle);
    if (!file) return FALSE;
    if ((file->access & GENERIC_WRITE) == 0) return fail_with(ERROR_ACCESS_DENIED);
    if (fsync(file->descriptor) != 0) return fail_with_errno();
    return TRUE;
}

namespace standin {

std::uint64_t file_pointer_moves() { return pointer_moves; }

void preset_free_disk_space(std::optional<std::uint64_t> bytes)
{
    DiskSpace& space = disk_space();
    const std::lock_guard lock(space.mutex);
    space.free = bytes;
}

}  // namespace standin
