#pragma once

// The event records of one virtual channel as the host gave them, by event index, so that an
// event is computed once per analysis however often it is read again. Records all have the
// size of the first one kept.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/win32/windows_types.h"

namespace Tavrin {

class EventRecordCache {
public:
    // Copies event `index` into `record`; false when it is not kept at that size.
    bool Find(LONG index, void* record, std::size_t bytes) const;
    // Event `index` as kept; null when it is not.
    const std::byte* At(LONG index) const;
    std::size_t RecordSize() const { return m_size; }
    // Keeps event `index`; a record of another size than those kept replaces them all.
    void Keep(LONG index, const void* record, std::size_t bytes);
    void Clear();

private:
    // Records are kept in blocks of a fixed count, so that a long recording's records take
    // their own size and not the slack of one growing buffer.
    static constexpr std::size_t BlockRecords = 1024;

    std::size_t m_size = 0;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::vector<bool> m_kept;
};

}  // namespace Tavrin
