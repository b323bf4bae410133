#include "foundation/storage/chain_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/xvsk.h"

namespace VSK {

namespace {

// Beyond this position a growing chain may extend the map at its end.
constexpr std::uint64_t kGrowAtEndPosition = 5242880;

// The chain index of the cluster holding the cursor.
std::uint64_t IndexOf(const PositionCursor& cursor, std::uint32_t clusterSize)
{
    const std::uint64_t index = cursor.position / clusterSize;
    return cursor.AtClusterEnd() ? index - 1 : index;
}

// The chain index of the cluster a cursor at `position` names.
std::uint64_t IndexFor(std::uint64_t position, std::uint32_t clusterSize)
{
    return position == 0 ? 0 : (position - 1) / clusterSize;
}

PositionCursor CursorAt(std::uint64_t position, std::uint32_t cluster, std::uint32_t clusterSize)
{
    const bool atEnd = position != 0 && position % clusterSize == 0;
    return {position, cluster | (atEnd ? kClusterEndFlag : 0)};
}

} // namespace

ChainStream::ChainStream(StorageAllocator& file, Element& element, StorageChanges* owner)
    : m_file(file), m_element(element), m_owner(owner),
      m_cursor{0, element.record.start.Cluster()}, m_stamp(element.chainChanges)
{
}

void ChainStream::SetCursor(const PositionCursor& cursor, std::uint32_t stamp)
{
    m_cursor = cursor;
    m_stamp = stamp;
}

HRESULT ChainStream::Refresh()
{
    if (m_stamp == m_element.chainChanges) return S_OK;
    const std::uint64_t target = std::min(m_cursor.position, m_element.record.end.position);
    m_cursor = {0, m_element.record.start.Cluster()};
    m_stamp = m_element.chainChanges;
    return MoveTo(target) ? S_OK : STG_E_DOCFILECORRUPT;
}

bool ChainStream::MoveTo(std::uint64_t target)
{
    const std::uint32_t first = m_element.record.start.Cluster();
    if (first == 0) {
        m_cursor = {0, 0};
        return target == 0;
    }
    if (m_cursor.Cluster() == 0) m_cursor = {0, first};
    const std::uint32_t size = ClusterSize();
    std::uint64_t index = IndexOf(m_cursor, size);
    const std::uint64_t wanted = IndexFor(target, size);
    std::uint32_t cluster = m_cursor.Cluster();
    ClusterMap& map = m_file.Map();
    // No chain is longer than the map: a longer walk could only go round a loop.
    const std::uint64_t distance = index < wanted ? wanted - index : index - wanted;
    if (distance >= map.Count()) return false;
    for (; index < wanted; ++index) {
        cluster = map.Next(cluster);
        if (cluster == 0) return false;
    }
    for (; index > wanted; --index) {
        cluster = map.Previous(cluster);
        if (cluster == 0) return false;
    }
    m_cursor = CursorAt(target, cluster, size);
    return true;
}

void ChainStream::MarkChanged(bool entryChanged)
{
    if (entryChanged) m_element.dirty = true;
    if (m_owner == nullptr) return;
    if (entryChanged) m_owner->entries = true;
    m_owner->content = true;
}

HRESULT ChainStream::Read(void* buffer, ULONG count, ULONG* read)
{
    if (read != nullptr) *read = 0;
    HRESULT result = Refresh();
    if (FAILED(result)) return result;
    if (m_cursor.Cluster() == 0) {
        if (m_cursor.position != 0) return E_FAIL;
        m_cursor = {0, m_element.record.start.Cluster()};
    }
    const std::uint32_t size = ClusterSize();
    const std::uint64_t end = m_element.record.end.position;
    std::uint64_t remaining =
        m_cursor.position < end ? std::min<std::uint64_t>(count, end - m_cursor.position) : 0;
    if (remaining > 0 && m_cursor.Cluster() == 0) return STG_E_DOCFILECORRUPT;
    auto* out = static_cast<std::uint8_t*>(buffer);
    ULONG total = 0;
    while (remaining > 0) {
        if (m_cursor.AtClusterEnd()) {
            const std::uint32_t next = m_file.Map().Next(m_cursor.Cluster());
            if (next == 0) {
                result = S_FALSE;
                break;
            }
            m_cursor = {m_cursor.position, next};
        }
        const std::uint32_t cluster = m_cursor.Cluster();
        const auto offset = static_cast<std::uint32_t>(m_cursor.position % size);
        const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(remaining, size - offset));
        result = m_file.ReadAt(m_file.ClusterOffset(cluster) + offset, out + total, chunk);
        if (FAILED(result)) break;
        total += chunk;
        remaining -= chunk;
        m_cursor = CursorAt(m_cursor.position + chunk, cluster, size);
    }
    if (read != nullptr) *read = total;
    return result;
}

HRESULT ChainStream::TakeFirstCluster()
{
    const std::uint32_t cluster = m_file.Map().TakeFirstFree();
    if (cluster == 0) return STG_E_INSUFFICIENTMEMORY;
    EntryRecord& record = m_element.record;
    record.start = record.end = m_element.committedEnd = m_cursor = {0, cluster};
    m_element.ChainChanged();
    m_stamp = m_element.chainChanges;
    return S_OK;
}

HRESULT ChainStream::CopyOnWrite(std::uint32_t cluster)
{
    const std::uint32_t size = ClusterSize();
    const std::uint64_t position = m_cursor.position;
    const std::uint64_t clusterStart = position - position % size;
    const std::uint64_t end = m_element.record.end.position;
    const auto valid = static_cast<std::uint32_t>(
        end > clusterStart ? std::min<std::uint64_t>(size, end - clusterStart) : 0);
    std::vector<std::uint8_t> bytes(valid);
    if (valid > 0) {
        const HRESULT hr = m_file.ReadAt(m_file.ClusterOffset(cluster), bytes.data(), valid);
        if (FAILED(hr)) return hr;
    }
    ClusterMap& map = m_file.Map();
    const std::uint32_t copy = map.TakeFirstFree();
    if (copy == 0) return STG_E_INSUFFICIENTMEMORY;
    // The copy is complete before the chain names it.
    if (valid > 0) {
        const HRESULT hr = m_file.WriteAt(m_file.ClusterOffset(copy), bytes.data(), valid);
        if (FAILED(hr)) {
            map.PushFree(copy);
            return hr;
        }
    }
    const MapEntry old = map.At(cluster);
    map.At(copy) = old;
    const std::uint32_t previous = old.previous & kClusterMask;
    EntryRecord& record = m_element.record;
    if (previous != 0)
        map.At(previous).next = copy;
    else
        record.start.cluster = copy;
    if (old.next != 0) map.At(old.next).previous = copy;
    if (record.end.Cluster() == cluster)
        record.end.cluster = copy | (record.end.cluster & kClusterEndFlag);
    if (m_element.committedEnd.Cluster() == cluster)
        m_element.committedEnd.cluster = copy | (m_element.committedEnd.cluster & kClusterEndFlag);
    map.AppendToReleaseList(cluster);
    m_element.AddCopied(copy);
    m_element.ChainChanged();
    m_stamp = m_element.chainChanges;
    m_cursor = {position, copy};
    return S_OK;
}

HRESULT ChainStream::Write(const void* buffer, ULONG count, ULONG* written)
{
    if (written != nullptr) *written = 0;
    if (count == 0) return S_OK;
    if (m_file.ReadOnly()) return STG_E_ACCESSDENIED;
    HRESULT result = Refresh();
    if (FAILED(result)) return result;
    bool entryChanged = false;
    if (m_element.record.start.Cluster() == 0) {
        result = TakeFirstCluster();
        if (FAILED(result)) return result;
        entryChanged = true;
    }
    if (m_cursor.Cluster() == 0) m_cursor = {0, m_element.record.start.Cluster()};
    const std::uint32_t size = ClusterSize();
    ClusterMap& map = m_file.Map();
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    ULONG total = 0;
    while (total < count) {
        if (m_cursor.AtClusterEnd()) {
            const std::uint32_t current = m_cursor.Cluster();
            std::uint32_t next = map.Next(current);
            if (next == 0) next = map.AllocateNear(current, m_cursor.position > kGrowAtEndPosition);
            if (next == 0) {
                result = STG_E_INSUFFICIENTMEMORY;
                break;
            }
            m_cursor = {m_cursor.position, next};
        }
        if (m_cursor.position < m_element.committedEnd.position &&
            !m_element.WasCopied(m_cursor.Cluster())) {
            result = CopyOnWrite(m_cursor.Cluster());
            if (FAILED(result)) break;
            entryChanged = true;
        }
        const std::uint32_t cluster = m_cursor.Cluster();
        const auto offset = static_cast<std::uint32_t>(m_cursor.position % size);
        const std::uint32_t chunk = std::min(count - total, size - offset);
        result = m_file.WriteAt(m_file.ClusterOffset(cluster) + offset, in + total, chunk);
        if (FAILED(result)) break;
        total += chunk;
        m_cursor = CursorAt(m_cursor.position + chunk, cluster, size);
        if (m_cursor.position > m_element.record.end.position) {
            m_element.record.end = m_cursor;
            entryChanged = true;
        }
    }
    if (written != nullptr) *written = total;
    if (total > 0 || entryChanged) MarkChanged(entryChanged);
    return result;
}

HRESULT ChainStream::GrowTo(std::uint64_t newSize)
{
    if (m_element.record.start.Cluster() == 0) {
        const HRESULT hr = TakeFirstCluster();
        if (FAILED(hr)) return hr;
    }
    const std::uint32_t size = ClusterSize();
    ClusterMap& map = m_file.Map();
    EntryRecord& record = m_element.record;
    std::uint64_t index = IndexOf(record.end, size);
    std::uint32_t cluster = record.end.Cluster();
    const std::uint64_t wanted = IndexFor(newSize, size);
    HRESULT result = S_OK;
    for (; index < wanted; ++index) {
        std::uint32_t next = map.Next(cluster);
        if (next == 0) next = map.AllocateNear(cluster, (index + 1) * size > kGrowAtEndPosition);
        if (next == 0) {
            result = STG_E_MEDIUMFULL;
            break;
        }
        cluster = next;
    }
    if (SUCCEEDED(result))
        record.end = CursorAt(newSize, cluster, size);
    else if ((index + 1) * size > record.end.position)
        record.end = CursorAt((index + 1) * size, cluster, size);
    MarkChanged(true);
    return result;
}

void ChainStream::ReleaseChain()
{
    ClusterMap& map = m_file.Map();
    std::vector<std::uint32_t> chain;
    for (std::uint32_t cluster = m_element.record.start.Cluster(); cluster != 0;
         cluster = map.Next(cluster)) {
        if (chain.size() > map.Count()) throw XVSK(String(L"Cluster chain without an end"),
                                                   STG_E_DOCFILECORRUPT);
        chain.push_back(cluster);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) map.ReleaseAfterCommit(*it);
    m_element.record.start = m_element.record.end = {0, 0};
    m_element.committedEnd = {0, 0};
    m_element.ChainChanged();
    m_file.MarkTruncate();
}

HRESULT ChainStream::SetSize(ULONGLONG newSize)
{
    if (m_file.ReadOnly()) return STG_E_ACCESSDENIED;
    HRESULT result = Refresh();
    if (FAILED(result)) return result;
    EntryRecord& record = m_element.record;
    if (newSize > record.end.position) return GrowTo(newSize);
    if (newSize == record.end.position) return S_OK;
    const std::uint32_t size = ClusterSize();
    ClusterMap& map = m_file.Map();
    if (newSize == 0) {
        ReleaseChain();
    } else {
        const std::uint64_t keep = IndexFor(newSize, size);
        std::uint32_t last = record.start.Cluster();
        for (std::uint64_t index = 0; index < keep; ++index) {
            last = map.Next(last);
            if (last == 0) return STG_E_DOCFILECORRUPT;
        }
        std::vector<std::uint32_t> tail;
        for (std::uint32_t cluster = map.Next(last); cluster != 0; cluster = map.Next(cluster)) {
            if (tail.size() > map.Count()) return STG_E_DOCFILECORRUPT;
            tail.push_back(cluster);
        }
        for (auto it = tail.rbegin(); it != tail.rend(); ++it) map.ReleaseAfterCommit(*it);
        record.end = CursorAt(newSize, last, size);
        // The rest of the kept cluster may still hold committed bytes.
        const std::uint64_t keptEnd = (keep + 1) * size;
        if (m_element.committedEnd.position > keptEnd)
            m_element.committedEnd = CursorAt(keptEnd, last, size);
    }
    m_element.ChainChanged();
    m_file.MarkTruncate();
    MarkChanged(true);
    return Refresh();
}

HRESULT ChainStream::Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition)
{
    HRESULT result = Refresh();
    if (FAILED(result)) return result;
    __int128 target = 0;
    switch (origin) {
    case STREAM_SEEK_SET:
        target = m_file.FormatVersion() < kCountedTableVersion
                     ? static_cast<__int128>(static_cast<std::uint32_t>(move))
                     : static_cast<__int128>(move);
        break;
    case STREAM_SEEK_CUR:
        target = static_cast<__int128>(m_cursor.position) + move;
        break;
    case STREAM_SEEK_END:
        target = static_cast<__int128>(m_element.record.end.position) + move;
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    if (target < 0) return STG_E_INVALIDPOINTER;
    const __int128 largest = static_cast<__int128>(kClusterMask) * ClusterSize();
    if (target > largest) return STG_E_MEDIUMFULL;
    const auto position = static_cast<std::uint64_t>(target);
    if (position > m_element.record.end.position) {
        if (m_file.ReadOnly()) return STG_E_ACCESSDENIED;
        result = GrowTo(position);
        if (FAILED(result)) {
            MoveTo(m_element.record.end.position);
            if (newPosition != nullptr) *newPosition = m_cursor.position;
            return result;
        }
    }
    if (!MoveTo(position)) return STG_E_DOCFILECORRUPT;
    if (newPosition != nullptr) *newPosition = position;
    return S_OK;
}

HRESULT ChainStream::DirectAddress(ULONGLONG position, ULONG length, BYTE** address)
{
    if (address == nullptr) return E_POINTER;
    *address = nullptr;
    IVSKLockBytes* extension = m_file.StoreExtension();
    BYTE* base = extension != nullptr ? extension->ImageBase() : nullptr;
    if (base == nullptr) return S_FALSE;
    if (m_file.FormatVersion() < kCountedTableVersion) position &= 0xFFFFFFFFu;
    const std::uint64_t end = m_element.record.end.position;
    if (position > end || length > end - position) return S_FALSE;
    const std::uint32_t size = ClusterSize();
    ClusterMap& map = m_file.Map();
    if ((position + length) / size >= map.Count()) return S_FALSE;
    std::uint32_t cluster = m_element.record.start.Cluster();
    for (std::uint64_t index = 0; index < position / size && cluster != 0; ++index)
        cluster = map.Next(cluster);
    if (cluster == 0) return S_FALSE;
    const std::uint32_t holding = cluster;
    const std::uint64_t last = length == 0 ? position / size : (position + length - 1) / size;
    for (std::uint64_t index = position / size; index < last; ++index) {
        const std::uint32_t next = map.Next(cluster);
        if (next != cluster + 1) return S_FALSE;
        cluster = next;
    }
    *address = base + m_file.ClusterOffset(holding) + position % size;
    return S_OK;
}

} // namespace VSK
