#pragma once

#include "platform/com/lock_bytes.h"

namespace kymora {

// A byte store over an open file, read and written where the compound file asks: a document
// file goes to and comes from its file a block at a time. The descriptor stays the caller's.
// Lives on the stack and outlives every storage opened on it (references are not counted).
class FileStore final : public ILockBytes {
public:
    explicit FileStore(int descriptor) : descriptor_(descriptor) {}
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Past the end reads nothing, and is remembered: a file that was cut.
    HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) override;
    // STG_E_MEDIUMFULL when the disk or the file-size limit is reached.
    HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count, ULONG* written) override;
    HRESULT Flush() override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override;

    bool read_past_end() const noexcept { return read_past_end_; }
    // The errno of the first call the system failed, 0 when none did: its reason is the one to
    // give the user.
    int system_error() const noexcept { return system_error_; }

private:
    HRESULT failed(HRESULT code);

    int descriptor_;
    bool read_past_end_ = false;
    int system_error_ = 0;
};

}  // namespace kymora
