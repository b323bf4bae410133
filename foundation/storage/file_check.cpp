/*
 * Walks an opened file from its root entry through the tables of all nested storages and claims
 * each cluster for the one chain that uses it. The map's own run is claimed first, so an entry's
 * chain that strays into it is noticed. The first contradiction throws and ends the walk.
 */
#include "foundation/storage/file_check.h"

#include <memory>
#include <vector>

#include "foundation/storage/corrupt_file.h"
#include "foundation/storage/element_table.h"
#include "foundation/xvsk.h"

namespace VSK {

namespace {

// m_owned has one flag for each cluster in the map and gathers claims across calls, so a single
// checker has to serve the whole file.
class ChainChecker {
public:
    explicit ChainChecker(StorageAllocator& file)
        : m_file(file), m_map(file.Map()), m_owned(file.Map().Count(), false)
    {
    }

    void ClaimMapRun()
    {
        const std::uint32_t first = m_file.MapFirstCluster(static_cast<int>(m_file.Generation()));
        const std::uint32_t perCluster = m_map.EntriesPerCluster();
        // Rounds up to whole clusters: 128 entries at 64 per cluster take 2.
        const std::uint32_t length = (m_map.Count() + perCluster - 1) / perCluster;
        for (std::uint32_t i = 0; i < length; ++i) {
            const std::uint32_t cluster = first + i;
            const MapEntry& entry = m_map.At(cluster);
            // The run must be consecutive because the map is read from the file as one contiguous
            // block. The last cluster's next link is not compared.
            if ((entry.previous & kFreeFlag) != 0 || (i + 1 < length && entry.next != cluster + 1))
                ThrowCorrupt(L"The cluster map's own clusters are not one chain in use");
            m_owned[cluster] = true;
        }
    }

    void Check(const Element& element)
    {
        const EntryRecord& record = element.record;
        if (record.start.position != 0 || record.start.AtClusterEnd())
            ThrowCorrupt(L"An entry's start cursor is not at position 0");
        const std::uint32_t first = record.start.Cluster();
        const std::uint64_t size = record.end.position;
        if (first == 0) {
            if (size != 0 || record.end.cluster != 0)
                ThrowCorrupt(L"An entry without clusters has a size");
            return;
        }
        const std::uint32_t clusterSize = m_file.ClusterSize();
        // Index of the cluster with the last byte: for 512-byte clusters, size 512 gives 0 and
        // size 513 gives 1. An empty stream that has a chain ends in its first cluster.
        const std::uint64_t holdingIndex = size == 0 ? 0 : (size - 1) / clusterSize;
        std::uint32_t holding = 0;
        std::uint32_t previous = 0;
        std::uint64_t index = 0;
        for (std::uint32_t cluster = first; cluster != 0; ++index) {
            if (cluster < kFirstDataCluster || cluster >= m_map.Count())
                ThrowCorrupt(L"A chain leaves the cluster map");
            // This also stops a looping chain, which comes back to a cluster it has claimed
            // itself.
            if (m_owned[cluster]) ThrowCorrupt(L"A cluster belongs to two chains");
            const MapEntry& entry = m_map.At(cluster);
            if ((entry.previous & kFreeFlag) != 0) ThrowCorrupt(L"A chain runs through a free cluster");
            // The first cluster of a chain must have 0 as its previous link.
            if (entry.previous != previous) ThrowCorrupt(L"A chain's links disagree");
            m_owned[cluster] = true;
            if (index == holdingIndex) holding = cluster;
            previous = cluster;
            cluster = entry.next;
        }
        // Zero can mean "not found" since data clusters start at 2. A chain longer than its stream
        // is accepted.
        if (holding == 0) ThrowCorrupt(L"A chain is shorter than its stream");
        // Size 1024 with 512-byte clusters ends in the second cluster with the end flag set, not
        // in a third.
        const bool atEnd = size != 0 && size % clusterSize == 0;
        if (record.end.cluster != (holding | (atEnd ? kClusterEndFlag : 0)))
            ThrowCorrupt(L"An entry's end cursor does not name the cluster holding its end");
    }

private:
    StorageAllocator& m_file;
    ClusterMap& m_map;
    std::vector<bool> m_owned;
};

} // namespace

void CheckFileStructure(StorageAllocator& file)
{
    ChainChecker checker(file);
    checker.ClaimMapRun();
    // Tables stay loaded while their entries wait in the work list.
    std::vector<std::unique_ptr<ElementTable>> tables;
    std::vector<Element*> work{&file.RootElement()};
    while (!work.empty()) {
        Element* element = work.back();
        work.pop_back();
        // The chain has to pass before Load reads along it. The claims also end the walk: a table
        // that led back to an ancestor's chain would claim its clusters twice.
        checker.Check(*element);
        if (element->record.type != kEntryTypeStorage) continue;
        tables.push_back(std::make_unique<ElementTable>(file, *element, nullptr));
        ElementTable& table = *tables.back();
        table.Load();
        for (std::size_t i = 0; i < table.Count(); ++i) work.push_back(&table.At(i));
    }
}

} // namespace VSK
