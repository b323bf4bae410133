#pragma once

// A byte store over an open POSIX file, for measuring the compound file on a real disk.

#include <atomic>

#include "platform/com/lock_bytes.h"

class PosixFileStore final : public ILockBytes {
public:
    // One reference; the descriptor stays the caller's.
    explicit PosixFileStore(int descriptor) : m_descriptor(descriptor) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) override;
    HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count,
                    ULONG* written) override;
    HRESULT Flush() override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override;

private:
    ~PosixFileStore() = default;

    std::atomic<ULONG> m_refs{1};
    int m_descriptor;
};
