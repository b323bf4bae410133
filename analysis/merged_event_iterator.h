#pragma once

// The events of every event source a host document shows, read as one stream in position
// order: forward, smallest position first, or backward, largest first. Sources are the
// document's channel items of type 0x801D0001, each naming (in the low word of its key) the
// channel whose events it shows; a channel named by several items is read once. On equal
// positions the source listed first comes first.

#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/pointer_array.h"
#include "kymora/calc/calc_interfaces.h"

namespace Tavrin {

class MergedEventIterator {
public:
    enum class Direction { Forward, Backward };
    using EventRecord = std::shared_ptr<const std::vector<std::byte>>;

    // Over [start, end) of `record`; a document without the data interface gives no sources.
    MergedEventIterator(IUnknown* document, LONG record, LONG start, LONG end, Direction direction);
    ~MergedEventIterator();
    MergedEventIterator(const MergedEventIterator&) = delete;
    MergedEventIterator& operator=(const MergedEventIterator&) = delete;

    // The next event record, at its source's record size. S_FALSE (and no event) when every
    // source has ended; E_FAIL when none holds an event though some has not ended (a record
    // still being recorded, a failing stream).
    HRESULT Next(EventRecord& event);
    // The source of the last event returned, with a reference, and its index. S_OK with null
    // before any event; E_FAIL when the index is not that of a source.
    HRESULT GetCurrentSource(IEnumEventEx** source, ULONG* index) const;
    // The channel whose events the last event's source shows; NoChannel before any event.
    LONG CurrentChannel() const;
    static constexpr LONG NoChannel = static_cast<LONG>(0x80000000);
    int SourceCount() const { return m_sources.GetSize(); }

private:
    class SourceReader;

    CIArray<SourceReader> m_sources;
    // The event each source stands on; empty when it is to be read.
    std::vector<std::vector<std::byte>> m_current;
    Direction m_direction;
    // 1 + the index of the source the last event came from; 0 before the first.
    std::size_t m_last = 0;
};

}  // namespace Tavrin
