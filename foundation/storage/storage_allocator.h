#pragma once

// The header, the allocation state with its two slots, the cluster map and the commit of one
// compound file, over its byte store.

#include <array>
#include <memory>
#include <mutex>

#include "foundation/storage/cluster_map.h"
#include "foundation/storage/element.h"
#include "foundation/storage/ivsk_interfaces.h"

namespace VSK {

class StorageAllocator {
public:
    // A new file: nothing is written until the first commit.
    explicit StorageAllocator(ILockBytes* store);
    // An existing file, read-only. Throws `XVSK` with the reason when the file is refused.
    static std::unique_ptr<StorageAllocator> OpenExisting(ILockBytes* store);
    ~StorageAllocator();
    StorageAllocator(const StorageAllocator&) = delete;
    StorageAllocator& operator=(const StorageAllocator&) = delete;

    std::recursive_mutex& Mutex() { return m_mutex; }
    ClusterMap& Map() { return m_map; }
    Element& RootElement() { return m_root; }
    std::uint32_t ClusterSize() const { return 1u << m_clusterShift; }
    std::uint32_t FormatVersion() const { return m_version; }
    std::uint32_t Generation() const { return m_generation; }
    std::uint32_t MapFirstCluster(int slot) const { return m_mapFirst[slot]; }
    bool ReadOnly() const { return m_readOnly; }
    ILockBytes* Store() const { return m_store; }
    IVSKLockBytes* StoreExtension() const { return m_extension; }

    std::uint64_t ClusterOffset(std::uint32_t cluster) const;
    // Bytes past the end of the store read as zeros.
    HRESULT ReadAt(std::uint64_t offset, void* buffer, std::uint32_t count);
    // A short write is E_FAIL.
    HRESULT WriteAt(std::uint64_t offset, const void* buffer, std::uint32_t count);
    void MarkTruncate() { m_truncate = true; }

    // Makes the map and the root entry durable in the other slot and switches to it. Throws
    // `XVSK`; a failure before the generation word is written leaves the last committed
    // state as it was, and the commit may be tried again.
    void Commit(DWORD flags);

private:
    StorageAllocator(ILockBytes* store, bool readOnly);
    void SaveMap();
    void WriteOrThrow(std::uint64_t offset, const void* buffer, std::uint32_t count);
    void FlushOrThrow();
    void BuildHeader();
    void StoreAllocationState(std::uint8_t* out) const;

    std::recursive_mutex m_mutex;
    ClusterMap m_map;
    Element m_root;
    std::array<std::uint8_t, kHeaderSize> m_header{};
    std::uint32_t m_version = kFormatVersion;
    std::uint32_t m_generation = 0;
    std::uint32_t m_clusterShift = kNewClusterShift;
    std::uint32_t m_mapCount[2] = {};
    std::uint32_t m_mapFirst[2] = {};
    std::array<std::array<std::uint8_t, kEntryRecordSize>, 2> m_rootSlot{};
    ILockBytes* m_store;
    IVSKLockBytes* m_extension = nullptr;
    bool m_readOnly;
    bool m_truncate = false;
    // Set once the generation word may have reached the disk without the commit finishing:
    // neither slot can then be overwritten safely.
    bool m_commitInDoubt = false;
};

} // namespace VSK
