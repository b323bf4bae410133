#pragma once

// The byte store under a scratch compound file: one file, created afresh, held exclusively
// and removed when the last reference goes.

#include <mutex>
#include <optional>

#include "foundation/storage/ivsk_interfaces.h"
#include "foundation/wide_string.h"

namespace FileLockBytesImpl {

class FileLockBytes final : public IVSKLockBytes {
public:
    // The store over the file `name` (made a full path), with one reference. Throws
    // `VSK::XLockBytesCreate` when the file cannot be created, or is held by another store.
    static FileLockBytes* Create(const wchar_t* name);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) override;
    // On a full disk the user may retry or cancel (HRESULT_FROM_WIN32(ERROR_DISK_FULL)).
    HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count,
                    ULONG* written) override;
    HRESULT Flush() override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    BYTE* ImageBase() override;
    HRESULT QueryValue(ULONG_PTR* value) override;
    HRESULT Notify(DWORD value) override;

private:
    explicit FileLockBytes(const wchar_t* name);
    ~FileLockBytes();
    FileLockBytes(const FileLockBytes&) = delete;
    FileLockBytes& operator=(const FileLockBytes&) = delete;

    // Moves the file pointer unless it already stands at `offset`.
    HRESULT MoveTo(ULONGLONG offset);
    HRESULT LastError();

    volatile LONG m_refs = 1;
    std::mutex m_mutex;
    HANDLE m_file;
    // Where the last read or write left the file pointer; unknown after a failure.
    std::optional<ULONGLONG> m_position = 0;
    VSK::String m_name;
    DWORD m_mode;
    DWORD m_options;
};

} // namespace FileLockBytesImpl
