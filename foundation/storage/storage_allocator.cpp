/*
 * Keeps the file-wide state of a compound file: header, cluster map, root entry and two slots of
 * allocation state. OpenExisting validates the slot that the stored generation word selects and
 * yields a read-only object. In a writable file m_generation names the slot the next Commit fills;
 * Commit stores the map and that slot first and the header with the generation word last, then
 * turns to the other slot. The state committed before thus stays selected until the header is
 * written.
 */
#include "foundation/storage/storage_allocator.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/xvsk.h"

namespace VSK {

namespace {

// These shifts allow clusters from 512 bytes to 1 MiB.
constexpr std::uint32_t kMinClusterShift = 9;
constexpr std::uint32_t kMaxClusterShift = 20;
constexpr std::uint32_t kReadPiece = 1u << 20;

[[noreturn]] void Refuse(const wchar_t* reason, HRESULT code = STG_E_DOCFILECORRUPT)
{
    throw XVSK(String(reason), code);
}

// CeilDiv(65, 64) is 2. `b` must not be zero.
std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

} // namespace

StorageAllocator::StorageAllocator(ILockBytes* store, bool readOnly)
    : m_store(store), m_readOnly(readOnly)
{
    m_store->AddRef();
    void* extension = nullptr;
    // The extension is optional, and a plain ILockBytes works too. When present, m_extension keeps
    // the reference QueryInterface added, and the destructor gives it back.
    if (SUCCEEDED(m_store->QueryInterface(IID_IVSKLockBytes, &extension)))
        m_extension = static_cast<IVSKLockBytes*>(extension);
}

// Prepares a new file in memory only; the store receives nothing here.
StorageAllocator::StorageAllocator(ILockBytes* store) : StorageAllocator(store, false)
{
    BuildHeader();
    // A map entry takes 8 bytes, so a 512-byte cluster would hold 64 of them.
    m_map.Initialise(ClusterSize() / 8);
    m_mapCount[0] = m_map.Count();
    m_mapCount[1] = 0;
    m_root = Element(kRootName, kEntryTypeStorage, kRootMode);
    // Makes the first Commit write the file even if nothing is ever added to it.
    m_root.dirty = true;
}

StorageAllocator::~StorageAllocator()
{
    if (m_extension != nullptr) m_extension->Release();
    m_store->Release();
}

void StorageAllocator::BuildHeader()
{
    const std::u16string title = kFileTitle;
    for (std::size_t i = 0; i < title.size(); ++i)
        PutU16(m_header.data() + 2 * i, title[i]);
    PutU32(m_header.data() + 128, kFormatVersion);
    // OpenExisting compares this word to recognise a compound file.
    PutU32(m_header.data() + 132, static_cast<std::uint32_t>(kDataAreaOffset));
    PutU32(m_header.data() + 136, 0x20000);
    PutU32(m_header.data() + 140, 0x7FFFFFFF);
    PutU32(m_header.data() + 144, 0);
}

std::unique_ptr<StorageAllocator> StorageAllocator::OpenExisting(ILockBytes* store)
{
    // Owned from the start, so each throw below also releases the store. Being read-only, the
    // object ignores Commit.
    std::unique_ptr<StorageAllocator> file(new StorageAllocator(store, true));
    std::uint8_t head[kDataAreaOffset] = {};
    ULONG read = 0;
    ULARGE_INTEGER at{};
    const HRESULT hr = store->ReadAt(at, head, sizeof head, &read);
    if (FAILED(hr)) throw XVSK(hr);
    if (read < kDataAreaOffset)
        Refuse(L"The file is too short to be a compound file", STG_E_INVALIDHEADER);
    std::memcpy(file->m_header.data(), head, kHeaderSize);
    file->m_version = GetU32(head + 128);
    if (GetU32(head + 132) != kDataAreaOffset || file->m_version == 0 ||
        file->m_version > kFormatVersion)
        Refuse(L"No compound-file header: not a compound file, or its first commit never "
               L"finished",
               STG_E_INVALIDHEADER);
    const std::uint32_t generation = GetU32(head + kGenerationOffset);
    if (generation > 1) Refuse(L"The generation word is neither 0 nor 1");
    file->m_generation = generation;
    file->m_clusterShift = GetU32(head + kClusterShiftOffset);
    if (file->m_clusterShift < kMinClusterShift || file->m_clusterShift > kMaxClusterShift)
        Refuse(L"The cluster shift is out of range");
    // Both slots are copied, but only the one the generation selects is examined below.
    for (int slot = 0; slot < 2; ++slot) {
        file->m_mapCount[slot] = GetU32(head + kMapCountOffset + 4 * slot);
        file->m_mapFirst[slot] = GetU32(head + kMapFirstOffset + 4 * slot);
        std::memcpy(file->m_rootSlot[slot].data(), head + kRootSlotOffset + kEntryRecordSize * slot,
                    kEntryRecordSize);
    }
    const std::uint32_t perCluster = file->ClusterSize() / 8;
    const std::uint32_t count = file->m_mapCount[generation];
    const std::uint32_t check = GetU32(head + kMapCheckOffset + 4 * generation);
    // The map is stored in whole clusters: at 64 entries per cluster, a count of 128 passes and
    // 100 does not.
    if (count % perCluster != 0)
        throw XVSK(String(L"No. clusters in file not a multiple of no. of entries per Cluster"),
                   hresult_from_bits(0xA0048210));
    // Count and check word add up to zero in 32 bits, as 64 and 0xFFFFFFC0 do. Zero needs its own
    // test because a pair of zeros would pass. The upper limit keeps cluster numbers within 31
    // bits, as the top bit serves as a flag.
    if (count == 0 || count + check != 0 || count > 0x80000000u)
        Refuse(L"The cluster map's count and its check word disagree");
    const std::uint32_t first = file->m_mapFirst[generation];
    const std::uint64_t runLength = CeilDiv(count, perCluster);
    // The map also describes the clusters it lies in, so its run has to end within its own count.
    // The sum is formed in 64 bits and cannot wrap.
    if (first < kFirstDataCluster || first + runLength > count)
        Refuse(L"The cluster map lies outside its own clusters");

    const std::uint64_t mapOffset = file->ClusterOffset(first);
    const std::uint64_t mapBytes = std::uint64_t{count} * 8;
    // Reading the map's last byte first shows that the file is long enough, before a false count
    // could cause a huge allocation.
    std::uint8_t probe = 0;
    at.QuadPart = mapOffset + mapBytes - 1;
    if (FAILED(store->ReadAt(at, &probe, 1, &read)) || read != 1)
        Refuse(L"The cluster map reaches past the end of the file");
    std::vector<std::uint8_t> bytes(mapBytes);
    for (std::uint64_t done = 0; done < mapBytes;) {
        const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(kReadPiece, mapBytes - done));
        at.QuadPart = mapOffset + done;
        const HRESULT pieceResult = store->ReadAt(at, bytes.data() + done, piece, &read);
        if (FAILED(pieceResult)) throw XVSK(pieceResult);
        if (read != piece) Refuse(L"The cluster map reaches past the end of the file");
        done += piece;
    }
    // Each stored entry is the next link followed by the previous link, in the order SaveMap
    // writes them.
    std::vector<MapEntry> entries(count);
    for (std::uint32_t i = 0; i < count; ++i)
        entries[i] = {GetU32(bytes.data() + 8 * i), GetU32(bytes.data() + 8 * i + 4)};
    file->m_map.Load(perCluster, std::move(entries));

    EntryRecord root;
    if (!ReadEntryRecord(file->m_rootSlot[generation].data(), root))
        Refuse(L"The root entry's name is not terminated");
    if (root.type != kEntryTypeStorage) Refuse(L"The root entry is not a storage");
    file->m_root.record = root;
    file->m_root.mode = STGM_READ | STGM_SHARE_EXCLUSIVE;
    file->m_root.status = S_OK;
    file->m_root.committed = true;
    // The stored root is the committed state, so its committed end starts equal to its end.
    file->m_root.committedEnd = root.end;
    return file;
}

std::uint64_t StorageAllocator::ClusterOffset(std::uint32_t cluster) const
{
    // Cluster 2 starts at offset 512 and, with 32768-byte clusters, cluster 3 at 33280. Numbers 0
    // and 1 have no place in the file. The widening comes before the product, which can exceed 32
    // bits.
    return kDataAreaOffset + (std::uint64_t{cluster} - kFirstDataCluster) * ClusterSize();
}

HRESULT StorageAllocator::ReadAt(std::uint64_t offset, void* buffer, std::uint32_t count)
{
    ULONG read = 0;
    ULARGE_INTEGER at{};
    at.QuadPart = offset;
    const HRESULT hr = m_store->ReadAt(at, buffer, count, &read);
    if (FAILED(hr)) return hr;
    // Bytes past the end of the store read as zeros: if 100 of 512 arrive, the other 412 are
    // cleared. Callers therefore cannot tell a short read from stored zeros.
    if (read < count) std::memset(static_cast<std::uint8_t*>(buffer) + read, 0, count - read);
    return S_OK;
}

HRESULT StorageAllocator::WriteAt(std::uint64_t offset, const void* buffer, std::uint32_t count)
{
    ULONG written = 0;
    ULARGE_INTEGER at{};
    at.QuadPart = offset;
    const HRESULT hr = m_store->WriteAt(at, buffer, count, &written);
    if (FAILED(hr)) return hr;
    // A store that reports success but takes fewer bytes counts as failed.
    return written == count ? S_OK : E_FAIL;
}

void StorageAllocator::WriteOrThrow(std::uint64_t offset, const void* buffer, std::uint32_t count)
{
    const HRESULT hr = WriteAt(offset, buffer, count);
    if (FAILED(hr)) throw XVSK(hr);
}

void StorageAllocator::FlushOrThrow()
{
    const HRESULT hr = m_store->Flush();
    if (FAILED(hr)) throw XVSK(hr);
}

// Finds room for the map inside the clusters it describes, then writes it there. Only the run of
// the slot being filled is reused or given up; the other slot's run, which the last commit refers
// to, is left alone.
void StorageAllocator::SaveMap()
{
    const std::uint32_t perCluster = m_map.EntriesPerCluster();
    auto runLength = static_cast<std::uint32_t>(CeilDiv(m_map.Count(), perCluster));
    std::uint32_t first = m_mapFirst[m_generation];
    bool reused = false;
    if (m_root.committed && first != 0) {
        if (m_map.HoldsRun(first, runLength)) {
            reused = true;
        } else {
            m_map.MoveChainToFree(first);
            // Giving up the old run may leave free clusters at the end of the file, so Commit is
            // asked to cut it.
            m_truncate = true;
        }
    }
    if (!reused) {
        // Finding room can enlarge the map, which may then need a longer run: growing from 64 to
        // 128 entries, at 64 per cluster, raises the length from 1 to 2. The search repeats until
        // the length covers the map, and only then is the run claimed.
        for (;;) {
            first = m_map.AllocateMapRun(runLength);
            if (first == 0) throw XVSK(STG_E_INSUFFICIENTMEMORY);
            const auto grown = static_cast<std::uint32_t>(CeilDiv(m_map.Count(), perCluster));
            if (grown == runLength) break;
            runLength = grown;
        }
        // A reused run is chained already; only a new one leaves the free list.
        m_map.ClaimRun(first, runLength);
    }
    m_mapFirst[m_generation] = first;
    m_mapCount[m_generation] = m_map.Count();

    // Encoded after the claim, so the stored map shows its own run as in use, which the structure
    // check demands.
    const std::vector<MapEntry>& entries = m_map.Entries();
    std::vector<std::uint8_t> bytes(entries.size() * 8);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PutU32(bytes.data() + 8 * i, entries[i].next);
        PutU32(bytes.data() + 8 * i + 4, entries[i].previous);
    }
    const std::uint64_t offset = ClusterOffset(first);
    for (std::size_t done = 0; done < bytes.size();) {
        const auto piece = static_cast<std::uint32_t>(
            std::min<std::size_t>(ClusterSize(), bytes.size() - done));
        WriteOrThrow(offset + done, bytes.data() + done, piece);
        done += piece;
    }
}

// Offsets here count from file offset 152, so `out + 4` is kMapCountOffset and `out + 32` is
// kRootSlotOffset. Both slots are written in one block, the idle one with its unchanged values.
void StorageAllocator::StoreAllocationState(std::uint8_t* out) const
{
    std::memset(out, 0, kAllocationStateSize);
    PutU32(out, m_clusterShift);
    for (int slot = 0; slot < 2; ++slot) {
        PutU32(out + 4 + 4 * slot, m_mapCount[slot]);
        PutU32(out + 12 + 4 * slot, 0u - m_mapCount[slot]);
        PutU32(out + 20 + 4 * slot, m_mapFirst[slot] & kClusterMask);
        std::memcpy(out + 32 + kEntryRecordSize * slot, m_rootSlot[slot].data(), kEntryRecordSize);
    }
}

void StorageAllocator::Commit(DWORD flags)
{
    if (m_readOnly) return;
    // After a failed header write it is unknown which generation the file names, so further
    // commits are refused for good.
    if (m_commitInDoubt)
        throw XVSK(String(L"An earlier commit of this file did not finish"), STG_E_WRITEFAULT);
    if (!m_map.dirty && !m_root.dirty) return;
    SaveMap();
    // Must come before StoreAllocationState, which copies the slot.
    WriteEntryRecord(m_root.record, m_rootSlot[m_generation].data());
    std::uint8_t state[kAllocationStateSize];
    StoreAllocationState(state);
    WriteOrThrow(kAllocationStateOffset, state, kAllocationStateSize);
    if (m_truncate) {
        const std::uint32_t last = m_map.LastInUse();
        ULARGE_INTEGER size{};
        // The file ends right behind the last used cluster: with 512-byte clusters and cluster 9
        // last, at 512 + 8 * 512 = 4608.
        size.QuadPart = ClusterOffset(last + 1);
        const HRESULT hr = m_store->SetSize(size);
        if (FAILED(hr)) throw XVSK(hr);
        m_truncate = false;
    }
    const bool flush = (flags & STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE) == 0;
    // Map and state must reach the disk before the header that selects them. With the cache-only
    // flag both flushes are skipped and the system decides the order.
    if (flush) FlushOrThrow();
    // The generation word at offset 148 directly follows the header, so one write stores both and
    // switches the file to the new state.
    std::uint8_t head[kHeaderSize + 4];
    std::memcpy(head, m_header.data(), kHeaderSize);
    PutU32(head + kHeaderSize, m_generation);
    // Set before the write and cleared after the flush, so an exception between them leaves it
    // set.
    m_commitInDoubt = true;
    WriteOrThrow(0, head, sizeof head);
    if (flush) FlushOrThrow();
    m_commitInDoubt = false;
    // The next commit fills the other slot and leaves the one just stored intact.
    m_generation = m_generation == 0 ? 1 : 0;
    // Released clusters become free only after the switch, because until then the previously
    // stored state could still refer to them.
    m_map.FreeReleaseList();
    m_map.dirty = false;
}

} // namespace VSK
