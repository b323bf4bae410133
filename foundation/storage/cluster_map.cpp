/*
 * Keeps the table that links clusters by number into entry chains, one free list and one release
 * list. Allocation unlinks a cluster from the free list and, when that list is empty, grows the
 * table and looks again. Clusters given up wait on the release list without the free flag, so
 * allocation passes them over until FreeReleaseList moves them to the free list. A `next` of 0
 * ends a list, and the methods that change links set `dirty`.
 */
#include "foundation/storage/cluster_map.h"

#include "foundation/storage/corrupt_file.h"
#include "foundation/storage/layout.h"
#include "foundation/xvsk.h"

namespace VSK {

namespace {

// Cluster numbers keep bit 31 for the flags.
constexpr std::uint64_t kMaxCount = 0x80000000u;

} // namespace

void ClusterMap::Initialise(std::uint32_t entriesPerCluster)
{
    m_perCluster = entriesPerCluster;
    m_entries.assign(entriesPerCluster, MapEntry{});
    m_entries[0] = {kFirstDataCluster, kFreeFlag};
    m_entries[1] = {0, 0};
    for (std::uint32_t i = kFirstDataCluster; i < entriesPerCluster; ++i)
        m_entries[i] = {i + 1 < entriesPerCluster ? i + 1 : 0, (i - 1) | kFreeFlag};
    m_entries[kFirstDataCluster].previous = kFreeFlag;
    dirty = true;
}

void ClusterMap::Load(std::uint32_t entriesPerCluster, std::vector<MapEntry> entries)
{
    m_perCluster = entriesPerCluster;
    m_entries = std::move(entries);
    dirty = false;
}

MapEntry& ClusterMap::At(std::uint32_t cluster)
{
    if (cluster >= m_entries.size()) ThrowCorrupt(L"Cluster outside the cluster map");
    return m_entries[cluster];
}

std::uint32_t ClusterMap::Previous(std::uint32_t cluster)
{
    return At(cluster).previous & kClusterMask;
}

bool ClusterMap::IsFree(std::uint32_t cluster)
{
    return cluster >= kFirstDataCluster && (At(cluster).previous & kFreeFlag) != 0;
}

void ClusterMap::UnlinkFree(std::uint32_t cluster)
{
    MapEntry& entry = At(cluster);
    const std::uint32_t previous = entry.previous & kClusterMask;
    // The list's first cluster has `previous` 0, so this line also moves the head: in a list 4, 7,
    // unlinking 4 makes entry 0 point to 7.
    At(previous).next = entry.next;
    // The whole word is copied, so the follower keeps its free flag.
    if (entry.next != 0) At(entry.next).previous = entry.previous;
    dirty = true;
}

std::uint32_t ClusterMap::TakeFree(std::uint32_t cluster)
{
    UnlinkFree(cluster);
    At(cluster) = {0, 0};
    return cluster;
}

// Both links are overwritten, so the cluster must already be out of its chain.
void ClusterMap::PushFree(std::uint32_t cluster)
{
    const std::uint32_t head = m_entries[0].next;
    if (head != 0) At(head).previous = cluster | kFreeFlag;
    At(cluster) = {head, kFreeFlag};
    m_entries[0].next = cluster;
    dirty = true;
}

std::uint32_t ClusterMap::TakeFirstFree()
{
    // Grow returns without adding entries when the limit would be passed, so the head is read
    // again and may still be 0.
    if (m_entries[0].next == 0) Grow(Count() + m_perCluster);
    const std::uint32_t first = m_entries[0].next;
    return first == 0 ? 0 : TakeFree(first);
}

// Prefers the cluster right after `hint`, then the lowest free one in a window around it, then
// growth if `hint` is the map's last cluster, then the free list's head. `hint` must end its chain
// because its `next` is overwritten. On 0 the chain is unchanged.
std::uint32_t ClusterMap::AllocateNear(std::uint32_t hint, bool allowGrowthAtEnd)
{
    const std::uint32_t count = Count();
    std::uint32_t taken = 0;
    if (hint != 0 && hint < count - 1 && IsFree(hint + 1)) {
        taken = hint + 1;
    } else {
        // Hint 20 tries clusters 12 to 27.
        const std::uint32_t from = hint < 9 ? 1 : hint - 8;
        const std::uint32_t to = std::min<std::uint64_t>(count, std::uint64_t{hint} + 8);
        for (std::uint32_t c = from; c < to && taken == 0; ++c)
            if (IsFree(c)) taken = c;
        if (taken == 0 && allowGrowthAtEnd && hint == count - 1) {
            Grow(count + m_perCluster);
            if (Count() > count && IsFree(hint + 1)) taken = hint + 1;
        }
    }
    if (taken == 0) {
        if (m_entries[0].next == 0) Grow(Count() + m_perCluster);
        taken = m_entries[0].next;
        if (taken == 0) return 0;
    }
    // TakeFree clears both links, so the cluster can join the chain only afterwards.
    TakeFree(taken);
    At(hint).next = taken;
    At(taken) = {0, hint};
    return taken;
}

void ClusterMap::ReleaseAfterCommit(std::uint32_t cluster)
{
    MapEntry& entry = At(cluster);
    const std::uint32_t previous = entry.previous & kClusterMask;
    // A chain's first cluster has `previous` 0; without this test the free list's head at entry 0
    // would be overwritten.
    if (previous != 0) At(previous).next = entry.next;
    if (entry.next != 0) At(entry.next).previous = previous;
    const std::uint32_t first = m_entries[1].next;
    if (first != 0) At(first).previous = cluster;
    entry = {first, 1};
    m_entries[1].next = cluster;
    dirty = true;
}

std::uint32_t ClusterMap::LastOfChain(std::uint32_t first)
{
    std::uint32_t last = first;
    for (std::uint32_t steps = 0; At(last).next != 0; ++steps) {
        if (steps > Count()) ThrowCorrupt(L"Cluster chain without an end");
        last = At(last).next;
    }
    return last;
}

// The old neighbours are not touched, so the chain the cluster came from must be relinked
// separately.
void ClusterMap::AppendToReleaseList(std::uint32_t cluster)
{
    const std::uint32_t last = LastOfChain(1);
    At(last).next = cluster;
    At(cluster) = {0, last};
    dirty = true;
}

// Flags each cluster on the way to the chain's end, then puts the chain before the old head: chain
// 4, 5 and a free list starting at 9 become 4, 5, 9.
void ClusterMap::MoveChainToFree(std::uint32_t first)
{
    std::uint32_t last = first;
    for (std::uint32_t steps = 0;; ++steps) {
        if (steps > Count()) ThrowCorrupt(L"Cluster chain without an end");
        At(last).previous |= kFreeFlag;
        if (At(last).next == 0) break;
        last = At(last).next;
    }
    const std::uint32_t head = m_entries[0].next;
    At(last).next = head;
    if (head != 0) At(head).previous = last | kFreeFlag;
    // On the release list `previous` named entry 1; here it must name entry 0.
    At(first).previous = kFreeFlag;
    m_entries[0].next = first;
    dirty = true;
}

void ClusterMap::FreeReleaseList()
{
    const std::uint32_t first = m_entries[1].next;
    if (first == 0) return;
    m_entries[1].next = 0;
    MoveChainToFree(first);
}

// New clusters join the free list's tail, so a run ending both the list and the map continues into
// them. The resize invalidates references obtained from At.
void ClusterMap::Grow(std::uint32_t newCount)
{
    const std::uint32_t count = Count();
    if (newCount <= count || newCount > kMaxCount) return;
    // For an empty free list this is 0, and the head itself is then linked to the first new
    // cluster.
    const std::uint32_t tail = LastOfChain(0);
    m_entries.resize(newCount);
    At(tail).next = count;
    for (std::uint32_t i = count; i < newCount; ++i)
        m_entries[i] = {i + 1 < newCount ? i + 1 : 0, (i == count ? tail : i - 1) | kFreeFlag};
    dirty = true;
}

// Counts neighbours that are consecutive in list order and starts over at each gap. List 5, 6, 9,
// 10, 11 with `want` 3 gives {9, 3}. If no run is long enough, the one ending the list is
// returned, so callers must check the length.
std::pair<std::uint32_t, std::uint32_t> ClusterMap::FindRun(std::uint32_t start,
                                                            std::uint32_t want)
{
    if (start == 0) return {0, 0};
    std::uint32_t runStart = start;
    std::uint32_t length = 1;
    std::uint32_t current = start;
    for (std::uint32_t steps = 0; length < want; ++steps) {
        if (steps > Count()) ThrowCorrupt(L"Cluster list without an end");
        const std::uint32_t next = At(current).next;
        if (next == 0) break;
        if (next == current + 1) {
            ++length;
        } else {
            runStart = next;
            length = 1;
        }
        current = next;
    }
    return {runStart, length};
}

std::uint32_t ClusterMap::AllocateMapRun(std::uint32_t count)
{
    const auto [found, length] = FindRun(m_entries[0].next, count);
    if (found != 0 && length >= count) return found;
    const std::uint32_t entries = Count();
    std::uint32_t start = entries;
    std::uint64_t need = count;
    // The short run reaches the map's end, so growth extends it and only the remainder is needed.
    if (found != 0 && std::uint64_t{found} + length == entries) {
        start = found;
        need = count - length;
    }
    const std::uint64_t perCluster = m_perCluster;
    // Adds one spare cluster per `perCluster` needed, rounded up, then rounds to whole multiples:
    // with 128 per cluster, a need of 128 gives 129 wanted and a growth of 256.
    const std::uint64_t wanted = ((perCluster + 1) * need + perCluster - 1) / perCluster;
    const std::uint64_t growth = (wanted + perCluster - 1) / perCluster * perCluster;
    if (entries + growth > kMaxCount) return 0;
    Grow(static_cast<std::uint32_t>(entries + growth));
    return start;
}

bool ClusterMap::HoldsRun(std::uint32_t first, std::uint32_t count)
{
    // The sum is taken in 64 bits so that a large `first` cannot wrap past the check.
    if (std::uint64_t{first} + count > Count()) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t cluster = first + i;
        if (IsFree(cluster)) return false;
        if (i + 1 < count && At(cluster).next != cluster + 1) return false;
    }
    return true;
}

void ClusterMap::ClaimRun(std::uint32_t first, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t cluster = first + i;
        // Unlinking a cluster that is in use would cut through another chain.
        if (!IsFree(cluster)) ThrowCorrupt(L"Map run over a cluster in use");
        TakeFree(cluster);
        if (i > 0) {
            At(cluster - 1).next = cluster;
            At(cluster).previous = cluster - 1;
        }
    }
}

std::uint32_t ClusterMap::LastInUse() const
{
    // The loop runs from Count() - 1 down to kFirstDataCluster inclusive; clusters on the release
    // list still count as in use.
    for (std::uint32_t i = Count(); i-- > kFirstDataCluster;)
        if ((m_entries[i].previous & kFreeFlag) == 0) return i;
    return 0;
}

} // namespace VSK
