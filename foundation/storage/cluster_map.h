#pragma once

// The cluster map: one entry per cluster linking it into a chain, the free list (head at
// entry 0) or the release list (head at entry 1).

#include <cstdint>
#include <utility>
#include <vector>

namespace VSK {

struct MapEntry {
    std::uint32_t next = 0;
    std::uint32_t previous = 0;
};

class ClusterMap {
public:
    // A new map of one cluster's worth of entries, all data clusters free.
    void Initialise(std::uint32_t entriesPerCluster);
    // A stored map; its entries are checked only as they are used.
    void Load(std::uint32_t entriesPerCluster, std::vector<MapEntry> entries);

    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_entries.size()); }
    std::uint32_t EntriesPerCluster() const { return m_perCluster; }
    // Throws STG_E_DOCFILECORRUPT for a cluster outside the map.
    MapEntry& At(std::uint32_t cluster);
    std::uint32_t Next(std::uint32_t cluster) { return At(cluster).next; }
    std::uint32_t Previous(std::uint32_t cluster);
    bool IsFree(std::uint32_t cluster);

    // The free list's first cluster, unlinked; the map grows when the list is empty. 0 when
    // none can be had.
    std::uint32_t TakeFirstFree();
    // A free cluster near the chain's last cluster `hint`, unlinked and linked after it.
    std::uint32_t AllocateNear(std::uint32_t hint, bool allowGrowthAtEnd);
    void UnlinkFree(std::uint32_t cluster);
    // Back at the head of the free list (a cluster taken but not used).
    void PushFree(std::uint32_t cluster);
    // Out of its chain and onto the release list's head: free after the next commit.
    void ReleaseAfterCommit(std::uint32_t cluster);
    // A cluster given up by copy-on-write, at the release list's tail.
    void AppendToReleaseList(std::uint32_t cluster);
    // Every cluster of the chain onto the free list's head, keeping their order.
    void MoveChainToFree(std::uint32_t first);
    // After a commit, what waited on the release list is free.
    void FreeReleaseList();

    // The first cluster of a run of `count` consecutive free clusters that the map now
    // holds (it may have grown); the run stays on the free list.
    std::uint32_t AllocateMapRun(std::uint32_t count);
    // Whether the chain from `first` holds `count` consecutive clusters beginning there.
    bool HoldsRun(std::uint32_t first, std::uint32_t count);
    // Takes the run off the free list and chains it.
    void ClaimRun(std::uint32_t first, std::uint32_t count);
    // The highest cluster in use; 0 when none.
    std::uint32_t LastInUse() const;

    void Grow(std::uint32_t newCount);
    std::pair<std::uint32_t, std::uint32_t> FindRun(std::uint32_t start, std::uint32_t want);

    const std::vector<MapEntry>& Entries() const { return m_entries; }
    bool dirty = false;

private:
    std::uint32_t TakeFree(std::uint32_t cluster);
    std::uint32_t LastOfChain(std::uint32_t first);

    std::vector<MapEntry> m_entries;
    std::uint32_t m_perCluster = 0;
};

} // namespace VSK
