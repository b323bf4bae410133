#pragma once

#include "platform/com/lock_bytes.h"

#include <string>

namespace kymora {

// A byte store over bytes in memory: a document file composed or read whole in memory, as
// tests and tools make and damage them. Lives on the stack and outlives every storage opened
// on it (references are not counted).
class MemoryStore final : public ILockBytes {
public:
    MemoryStore() = default;
    explicit MemoryStore(std::string bytes) : bytes_(std::move(bytes)) {}
    MemoryStore(const MemoryStore&) = delete;
    MemoryStore& operator=(const MemoryStore&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Past the end reads nothing, and is remembered: a file that was cut.
    HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) override;
    // Grows the bytes as needed; STG_E_MEDIUMFULL beyond what memory holds.
    HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count, ULONG* written) override;
    HRESULT Flush() override { return S_OK; }
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override;

    const std::string& bytes() const noexcept { return bytes_; }
    bool read_past_end() const noexcept { return read_past_end_; }

private:
    std::string bytes_;
    bool read_past_end_ = false;
};

}  // namespace kymora
