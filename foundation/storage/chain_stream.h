#pragma once

// The bytes of one entry: reads, writes, seeks and size changes along its cluster chain, with
// copy-on-write of committed bytes. Both the stream objects and the entry tables use it.

#include "foundation/storage/element.h"
#include "foundation/storage/storage_allocator.h"

namespace VSK {

// The change bytes of the storage whose table holds an entry.
struct StorageChanges {
    bool entries = false;
    bool content = false;
};

class ChainStream {
public:
    // `owner` is null for the root storage's own entry, which no table holds.
    ChainStream(StorageAllocator& file, Element& element, StorageChanges* owner);

    HRESULT Read(void* buffer, ULONG count, ULONG* read);
    HRESULT Write(const void* buffer, ULONG count, ULONG* written);
    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition);
    HRESULT SetSize(ULONGLONG size);
    // The address of a byte range in the store's image, when it has one.
    HRESULT DirectAddress(ULONGLONG position, ULONG length, BYTE** address);
    // Every cluster of the entry waits for the next commit to be freed; the entry is empty.
    void ReleaseChain();

    Element& GetElement() { return m_element; }
    const PositionCursor& Cursor() const { return m_cursor; }
    void SetCursor(const PositionCursor& cursor, std::uint32_t stamp);
    std::uint32_t Stamp() const { return m_stamp; }

private:
    std::uint32_t ClusterSize() const { return m_file.ClusterSize(); }
    // Another object changed the chain since this cursor was placed: place it again.
    HRESULT Refresh();
    // Moves the cursor within the chain; false when the chain is too short.
    bool MoveTo(std::uint64_t target);
    HRESULT GrowTo(std::uint64_t size);
    HRESULT TakeFirstCluster();
    HRESULT CopyOnWrite(std::uint32_t cluster);
    void MarkChanged(bool entryChanged);

    StorageAllocator& m_file;
    Element& m_element;
    StorageChanges* m_owner;
    PositionCursor m_cursor;
    std::uint32_t m_stamp;
};

} // namespace VSK
