#pragma once

// A byte store in memory for the tests: sparse pages, a count of writes, and a crash that
// stops every write after the k-th one. What was flushed last is kept apart, for a crash that
// loses every write since.

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/com/lock_bytes.h"

namespace storage_test {

class SparseBytes {
public:
    static constexpr std::uint64_t kPage = 4096;

    SparseBytes() = default;
    explicit SparseBytes(const std::vector<std::uint8_t>& flat);

    std::uint64_t Size() const { return m_size; }
    std::uint32_t Read(std::uint64_t offset, void* buffer, std::uint32_t count) const;
    void Write(std::uint64_t offset, const void* buffer, std::uint32_t count);
    void Resize(std::uint64_t size);
    std::vector<std::uint8_t> Flatten() const;

private:
    std::map<std::uint64_t, std::vector<std::uint8_t>> m_pages;
    std::uint64_t m_size = 0;
};

class MemoryLockBytes final : public ILockBytes {
public:
    // One reference.
    static MemoryLockBytes* Create(SparseBytes contents = {});

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) override;
    HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count,
                    ULONG* written) override;
    HRESULT Flush() override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;

    // Every write after the first `writes` fails, as do flushes and size changes: the
    // machine has stopped. Negative: never.
    void StopAfterWrites(std::int64_t writes) { m_stopAfter = writes; }
    // The write after the first `writes` fails once; everything else goes on.
    void FailWriteAfter(std::int64_t writes) { m_failAfter = writes; }
    std::int64_t Writes() const { return m_writes; }
    bool Stopped() const { return m_stopAfter >= 0 && m_writes >= m_stopAfter; }
    std::int64_t Flushes() const { return m_flushes; }
    const SparseBytes& Contents() const { return m_contents; }
    const SparseBytes& Flushed() const { return m_flushed; }

private:
    explicit MemoryLockBytes(SparseBytes contents);
    ~MemoryLockBytes() = default;

    std::atomic<ULONG> m_refs{1};
    SparseBytes m_contents;
    SparseBytes m_flushed;
    std::int64_t m_writes = 0;
    std::int64_t m_flushes = 0;
    std::int64_t m_stopAfter = -1;
    std::int64_t m_failAfter = -1;
};

} // namespace storage_test
