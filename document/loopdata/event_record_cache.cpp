#include "document/loopdata/event_record_cache.h"

#include <cstring>

namespace Tavrin {

bool EventRecordCache::Find(LONG index, void* record, std::size_t bytes) const
{
    const std::byte* kept = At(index);
    if (bytes != m_size || kept == nullptr) return false;
    std::memcpy(record, kept, bytes);
    return true;
}

const std::byte* EventRecordCache::At(LONG index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_kept.size() || !m_kept[static_cast<std::size_t>(index)])
        return nullptr;
    const auto at = static_cast<std::size_t>(index);
    return m_blocks[at / BlockRecords].get() + at % BlockRecords * m_size;
}

void EventRecordCache::Keep(LONG index, const void* record, std::size_t bytes)
{
    if (index < 0 || bytes == 0) return;
    if (bytes != m_size) {
        Clear();
        m_size = bytes;
    }
    const auto at = static_cast<std::size_t>(index);
    if (at >= m_kept.size()) m_kept.resize(at + 1, false);
    const std::size_t block = at / BlockRecords;
    if (block >= m_blocks.size()) m_blocks.resize(block + 1);
    if (!m_blocks[block]) m_blocks[block] = std::make_unique_for_overwrite<std::byte[]>(BlockRecords * m_size);
    std::memcpy(m_blocks[block].get() + at % BlockRecords * m_size, record, bytes);
    m_kept[at] = true;
}

void EventRecordCache::Clear()
{
    m_size = 0;
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_kept.clear();
    m_kept.shrink_to_fit();
}

}  // namespace Tavrin
