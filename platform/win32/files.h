#pragma once

// Files through handles, over POSIX files. Names are converted to UTF-8 paths; only regular
// files are opened. Failures answer FALSE (or INVALID_HANDLE_VALUE) with the last error set.

#include <cstdint>
#include <optional>

#include "platform/platform_api.h"
#include "platform/win32/file_errors.h"
#include "platform/win32/windows_types.h"

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

// Dispositions CREATE_NEW, CREATE_ALWAYS and OPEN_EXISTING; the others answer
// ERROR_INVALID_PARAMETER. A share mode of 0 takes an exclusive lock on the open file
// (flock), any other a shared one, so a second exclusive opener, in this process or another,
// fails with ERROR_SHARING_VIOLATION. CREATE_ALWAYS empties the file only once the lock is
// held. FILE_FLAG_DELETE_ON_CLOSE removes the file when its handle is closed, unless the name
// by then names another file. Security attributes and the template are not used.
PLATFORM_API HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share_mode, void* security,
                                DWORD disposition, DWORD flags_and_attributes,
                                HANDLE template_file);
// Closes a handle of CreateFileW (find handles close with FindClose).
PLATFORM_API BOOL CloseHandle(HANDLE handle);
PLATFORM_API BOOL DeleteFileW(LPCWSTR name);

// Overlapped I/O is not offered (ERROR_INVALID_PARAMETER). ReadFile reads until `count` bytes
// or the end of the file; WriteFile writes all `count` bytes, and on failure (ERROR_DISK_FULL
// for a full disk) reports through `written` what reached the file.
PLATFORM_API BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, void* overlapped);
PLATFORM_API BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written,
                            void* overlapped);
PLATFORM_API BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position,
                                   DWORD method);
PLATFORM_API BOOL SetEndOfFile(HANDLE file);
PLATFORM_API BOOL FlushFileBuffers(HANDLE file);

// Exclusive byte-range locks held by the handle; a range overlapping one already locked,
// through this handle or another, fails with ERROR_LOCK_VIOLATION. UnlockFile takes exactly a
// locked range, else ERROR_NOT_LOCKED. A handle open only for reading takes shared locks.
PLATFORM_API BOOL LockFile(HANDLE file, DWORD offset_low, DWORD offset_high, DWORD length_low,
                           DWORD length_high);
PLATFORM_API BOOL UnlockFile(HANDLE file, DWORD offset_low, DWORD offset_high, DWORD length_low,
                             DWORD length_high);

// Creation time is the file's birth time where the file system records it, else its
// modification time.
PLATFORM_API BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* access,
                              FILETIME* modification);
PLATFORM_API BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);

namespace standin {

// How often SetFilePointerEx has been called in this process.
STANDIN_API std::uint64_t file_pointer_moves();
// Writes from now on may add at most `bytes` in all; then they fail as on a full disk
// (the write that reaches the limit is cut short first). Nothing: no limit.
STANDIN_API void preset_free_disk_space(std::optional<std::uint64_t> bytes);

}  // namespace standin
