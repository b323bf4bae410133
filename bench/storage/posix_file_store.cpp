/*
 * Serves byte-level calls by positioned reads and writes on one descriptor, so neither depends on
 * the file offset nor moves it. Failed system calls become HRESULTs through one helper, which must
 * run before errno changes. References decide the object's life but not the descriptor's, which
 * stays open after the last release.
 */
#include "posix_file_store.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/com/storage.h"

namespace {

HRESULT FromErrno() { return HRESULT_FROM_WIN32(errno == ENOSPC ? 112 : 29); }

} // namespace

HRESULT PosixFileStore::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_ILockBytes) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<ILockBytes*>(this);
    return S_OK;
}

ULONG PosixFileStore::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const ULONG count = --m_refs;
    if (count == 0) delete this;
    return count;
}

HRESULT PosixFileStore::ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read)
{
    // Short reads are continued until the end of the file, which is a success with a smaller
    // count: 64 bytes asked at offset 80 of a 100-byte file give 20 and S_OK.
    ULONG done = 0;
    while (done < count) {
        const ssize_t got = pread(m_descriptor, static_cast<char*>(buffer) + done, count - done,
                                  static_cast<off_t>(offset.QuadPart + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FromErrno();
        if (got == 0) break;
        done += static_cast<ULONG>(got);
    }
    if (read != nullptr) *read = done;
    return S_OK;
}

HRESULT PosixFileStore::WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count,
                                ULONG* written)
{
    ULONG done = 0;
    while (done < count) {
        const ssize_t put = pwrite(m_descriptor, static_cast<const char*>(buffer) + done,
                                   count - done, static_cast<off_t>(offset.QuadPart + done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            // Bytes written before the failure are still reported.
            if (written != nullptr) *written = done;
            return FromErrno();
        }
        done += static_cast<ULONG>(put);
    }
    if (written != nullptr) *written = done;
    return S_OK;
}

HRESULT PosixFileStore::Flush() { return fsync(m_descriptor) == 0 ? S_OK : FromErrno(); }

HRESULT PosixFileStore::SetSize(ULARGE_INTEGER size)
{
    return ftruncate(m_descriptor, static_cast<off_t>(size.QuadPart)) == 0 ? S_OK : FromErrno();
}

HRESULT PosixFileStore::Stat(STATSTG* stat, DWORD)
{
    struct stat info {};
    if (fstat(m_descriptor, &info) != 0) return FromErrno();
    // Zeroing leaves the name null, so the caller has none to free.
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_LOCKBYTES;
    stat->cbSize.QuadPart = static_cast<ULONGLONG>(info.st_size);
    return S_OK;
}
