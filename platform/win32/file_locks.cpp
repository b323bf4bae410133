// First: <fcntl.h> defines LOCK_WRITE as a macro, which the storage types declare.
#include "platform/win32/files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "platform/win32/file_handles.h"
#include "platform/win32/posix_error.h"

using namespace win32_detail;

namespace {

std::uint64_t join(DWORD low, DWORD high) { return (std::uint64_t{high} << 32) | low; }

bool overlap(const LockedRange& a, const LockedRange& b)
{
    // Empty ranges hold no byte and meet nothing.
    return a.length != 0 && b.length != 0 && a.offset <= b.offset + (b.length - 1) &&
           b.offset <= a.offset + (a.length - 1);
}

// The part of a range that off_t can express; POSIX cannot lock bytes beyond it.
bool posix_lock(const OpenFile& file, const LockedRange& range, short type)
{
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (range.length == 0 || range.offset >= largest) return true;
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = static_cast<off_t>(range.offset);
    region.l_len = static_cast<off_t>(std::min(range.length, largest - range.offset));
    // Locks of the open file description, held per handle as Windows holds them.
    return fcntl(file.descriptor, F_OFD_SETLK, &region) == 0;
}

}  // namespace

BOOL LockFile(HANDLE handle, DWORD offset_low, DWORD offset_high, DWORD length_low,
              DWORD length_high)
{
    const auto file = find_file(handle);
    if (!file) return FALSE;
    const LockedRange range{join(offset_low, offset_high), join(length_low, length_high)};
    constexpr auto last_byte = std::numeric_limits<std::uint64_t>::max();
    if (range.length != 0 && range.offset > last_byte - (range.length - 1))
        return fail_with(ERROR_INVALID_PARAMETER);
    const std::lock_guard lock(file->locks_mutex);
    for (const LockedRange& held : file->locks)
        if (overlap(held, range)) return fail_with(ERROR_LOCK_VIOLATION);
    const short type = (file->access & GENERIC_WRITE) != 0 ? F_WRLCK : F_RDLCK;
    if (!posix_lock(*file, range, type))
        return fail_with(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION
                                                            : error_from_errno(errno));
    file->locks.push_back(range);
    return TRUE;
}

BOOL UnlockFile(HANDLE handle, DWORD offset_low, DWORD offset_high, DWORD length_low,
                DWORD length_high)
{
    const auto file = find_file(handle);
    if (!file) return FALSE;
    const LockedRange range{join(offset_low, offset_high), join(length_low, length_high)};
    const std::lock_guard lock(file->locks_mutex);
    const auto same = [&](const LockedRange& r) {
        return r.offset == range.offset && r.length == range.length;
    };
    const auto held = std::find_if(file->locks.begin(), file->locks.end(), same);
    if (held == file->locks.end()) return fail_with(ERROR_NOT_LOCKED);
    if (!posix_lock(*file, range, F_UNLCK)) return fail_with_errno();
    file->locks.erase(held);
    return TRUE;
}
