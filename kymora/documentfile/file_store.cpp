/*
 * Carries the compound file's reads and writes to an open descriptor with positioned calls, so
 * they neither use nor move the descriptor's own offset. Transfers loop until the whole count is
 * done and retry a call that a signal interrupted. System failures go through failed(), which
 * keeps the errno for write_document_file's message and picks the HRESULT. A short read is no
 * failure here: it sets a flag that read_from checks to refuse a cut file.
 */
#include "kymora/documentfile/file_store.h"

#include "platform/com/storage.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kymora {

HRESULT FileStore::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_ILockBytes) return E_NOINTERFACE;
    *object = static_cast<ILockBytes*>(this);
    return S_OK;
}

HRESULT FileStore::failed(HRESULT code)
{
    // The first errno stays, so failures that follow from it cannot hide the cause.
    if (system_error_ == 0) system_error_ = errno;
    return errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? STG_E_MEDIUMFULL : code;
}

HRESULT FileStore::ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read)
{
    if (read != nullptr) *read = 0;
    ULONG done = 0;
    while (done < count) {
        const ssize_t got = ::pread(descriptor_, static_cast<char*>(buffer) + done, count - done,
                                    static_cast<off_t>(offset.QuadPart + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failed(STG_E_READFAULT);
        if (got == 0) break;
        done += static_cast<ULONG>(got);
    }
    // A 512-byte read at offset 1000 of a 1200-byte file gets 200 bytes, then 0: it reports 200
    // with S_OK and sets the flag.
    if (done < count) read_past_end_ = true;
    if (read != nullptr) *read = done;
    return S_OK;
}

HRESULT FileStore::WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count, ULONG* written)
{
    if (written != nullptr) *written = 0;
    ULONG done = 0;
    while (done < count) {
        const ssize_t put = ::pwrite(descriptor_, static_cast<const char*>(buffer) + done, count - done,
                                     static_cast<off_t>(offset.QuadPart + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // pwrite sets no errno when it returns 0; without this, failed() would record a stale
            // one.
            if (put == 0) errno = EIO;
            if (written != nullptr) *written = done;
            return failed(STG_E_WRITEFAULT);
        }
        done += static_cast<ULONG>(put);
    }
    if (written != nullptr) *written = done;
    return S_OK;
}

HRESULT FileStore::Flush()
{
    return ::fdatasync(descriptor_) == 0 ? S_OK : failed(STG_E_WRITEFAULT);
}

HRESULT FileStore::SetSize(ULARGE_INTEGER size)
{
    return ::ftruncate(descriptor_, static_cast<off_t>(size.QuadPart)) == 0 ? S_OK : failed(STG_E_WRITEFAULT);
}

HRESULT FileStore::Stat(STATSTG* stat, DWORD)
{
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) return failed(STG_E_ACCESSDENIED);
    *stat = {};
    stat->type = STGTY_LOCKBYTES;
    stat->cbSize.QuadPart = static_cast<ULONGLONG>(status.st_size);
    return S_OK;
}

}  // namespace kymora
