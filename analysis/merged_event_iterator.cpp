/*
 * Merges the event streams of several channels into one sequence by tick, rising when read forward
 * and falling when read backward. The constructor finds the channels, opens a stream for each and
 * wraps it in a reader. Next holds one pending event per reader, refills only the empty slots, and
 * hands out the best one while the others wait for later calls. Readers and pending slots share
 * their indices. A reader that has nothing at the moment is kept apart from one that has ended,
 * and this decides how Next reports an empty result.
 */
#include "analysis/merged_event_iterator.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "analysis/record_tags.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {
namespace {

constexpr ULONG AllRecords = 0xC0000000;
// Forward reading fetches this many records at a time.
constexpr ULONG ChunkRecords = 32;

// Copied because a byte buffer need not be aligned for an integer. SourceReader ends at once on
// records shorter than a tick, so the copy stays inside the event.
LONG TickOf(const std::vector<std::byte>& event)
{
    std::int32_t tick = 0;
    std::memcpy(&tick, event.data(), sizeof tick);
    return tick;
}

template <class Interface>
ComPtr<Interface> Query(IUnknown* object, REFIID iid)
{
    ComPtr<Interface> found;
    if (object == nullptr || FAILED(object->QueryInterface(
                                 iid, reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()))))
        return nullptr;
    return found;
}

// The channels the document's event-source items name, in the order first met.
std::vector<LONG> ShownChannels(IDocumentData& data)
{
    std::vector<LONG> channels;
    std::set<LONG> seen;
    for (LONG channel = 0;; ++channel) {
        ULONG count = 0;
        CalcChannelItem item;
        // A failure ends the channel scan, while a success code other than S_OK only means there
        // is no item to visit and the scan goes on to the next channel.
        HRESULT listed = data.EnumItems(0, channel, AllRecords, 0, &item, &count);
        // Past the last channel.
        if (FAILED(listed)) break;
        for (ULONG index = 0; listed == S_OK;
             listed = data.EnumItems(0, channel, AllRecords, ++index, &item, &count)) {
            if (item.type != RecordTagType) continue;
            // The low 32 bits of the key carry the channel number.
            const auto shown = static_cast<LONG>(item.key & 0xFFFFFFFFu);
            // The set filters out repeats while the vector keeps the order, which later decides
            // ties between sources.
            if (seen.insert(shown).second) channels.push_back(shown);
        }
    }
    return channels;
}

}  // namespace

// One source's events, one at a time.
class MergedEventIterator::SourceReader {
public:
    SourceReader(ComPtr<IEnumEventEx> stream, LONG channel, LONG start, LONG end, Direction direction)
        : m_stream(std::move(stream)),
          m_channel(channel),
          m_start(start),
          m_end(end),
          m_direction(direction),
          m_cursor(end)
    {
        // Forward reading is positioned once, here. Backward reading seeks anew for each event,
        // starting from m_cursor at the end of the range.
        if (FAILED(m_stream->GetRecordSize(&m_recordSize)) || m_recordSize < sizeof(std::int32_t))
            m_ended = true;
        else if (m_direction == Direction::Forward)
            m_ended = m_stream->Find(0, start, start, end) != S_OK;
    }

    IEnumEventEx* Stream() const { return m_stream.Get(); }
    LONG Channel() const { return m_channel; }
    bool Ended() const { return m_ended; }

    // The next event into `event`; false when there is none now.
    bool Read(std::vector<std::byte>& event)
    {
        if (m_ended) return false;
        return m_direction == Direction::Forward ? ReadForward(event) : ReadBackward(event);
    }

private:
    bool ReadForward(std::vector<std::byte>& event)
    {
        // m_at and m_filled are byte offsets into the chunk, equal once its records are used up.
        if (m_at == m_filled && !FetchChunk()) return false;
        const auto* record = m_chunk.data() + m_at;
        event.assign(record, record + m_recordSize);
        m_at += m_recordSize;
        return true;
    }

    bool FetchChunk()
    {
        // Records of 24 bytes make a chunk of 768 bytes.
        m_chunk.resize(std::size_t{m_recordSize} * ChunkRecords);
        ULONG count = 0;
        LONG position = 0;
        const HRESULT hr = m_stream->Next(static_cast<ULONG>(m_chunk.size()), m_end, m_chunk.data(),
                                          &count, &position);
        // A failed fetch yields no records but does not end the reader, so a later call tries
        // again.
        if (FAILED(hr)) count = 0;
        // Keeps m_filled within the buffer whatever count the stream reports.
        count = std::min(count, ChunkRecords);
        m_at = 0;
        m_filled = std::size_t{count} * m_recordSize;
        // An empty fetch ends the reader only when the stream says so or has reached the end of
        // the range; otherwise the reader stays open for another attempt.
        if (count == 0 && SUCCEEDED(hr) && (hr == S_FALSE || position >= m_end)) m_ended = true;
        return count > 0;
    }

    bool ReadBackward(std::vector<std::byte>& event)
    {
        if (m_stream->Find(1, m_cursor, m_start, m_end) != S_OK) {
            m_ended = true;
            return false;
        }
        LONG position = 0;
        // Taken before the record is read, so that it is the position of the event just found; the
        // next search then looks before it.
        m_stream->GetPosition(&position);
        event.resize(m_recordSize);
        ULONG count = 0;
        if (FAILED(m_stream->Next(m_recordSize, m_end, event.data(), &count, nullptr)) ||
            count != 1) {
            // Next in the iterator takes a non-empty buffer for an event, so the resized one must
            // be emptied. The cursor has not moved, and the next call looks for the same event
            // again.
            event.clear();
            return false;
        }
        m_cursor = position;
        return true;
    }

    ComPtr<IEnumEventEx> m_stream;
    LONG m_channel;
    ULONG m_recordSize = 0;
    LONG m_start;
    LONG m_end;
    Direction m_direction;
    // Backward: the position the next event lies before.
    LONG m_cursor;
    bool m_ended = false;
    std::vector<std::byte> m_chunk;
    std::size_t m_at = 0;
    std::size_t m_filled = 0;
};

MergedEventIterator::MergedEventIterator(IUnknown* document, LONG record, LONG start, LONG end,
                                         Direction direction)
    : m_direction(direction)
{
    // Without document data there are no slots, and Next reports the end at once.
    const ComPtr<IDocumentData> data = Query<IDocumentData>(document, IID_IDocumentData);
    if (!data) return;
    for (const LONG channel : ShownChannels(*data.Get())) {
        ComPtr<IUnknown> opened;
        // A channel that cannot be opened is skipped, so source indices count the opened streams
        // and not the channels shown.
        if (FAILED(data->OpenChannel(0, channel, CalcKindEventSource, record, start, end,
                                     opened.ReleaseAndGetAddressOf())))
            continue;
        ComPtr<IEnumEventEx> stream = Query<IEnumEventEx>(opened.Get(), IID_IEnumEventEx);
        if (!stream) continue;
        m_sources.Add(new SourceReader(std::move(stream), channel, start, end, direction));
    }
    m_current.resize(static_cast<std::size_t>(m_sources.GetSize()));
}

// Defined here, where SourceReader is a complete type.
MergedEventIterator::~MergedEventIterator() = default;

HRESULT MergedEventIterator::Next(EventRecord& event)
{
    event.reset();
    if (m_current.empty()) return S_FALSE;
    bool allEnded = true;
    std::size_t chosen = m_current.size();
    // Start value that a real tick must beat: below CalcEndTick when reading forward, above -1
    // when reading backward.
    LONG best = m_direction == Direction::Forward ? CalcEndTick : -1;
    for (std::size_t i = 0; i < m_current.size(); ++i) {
        SourceReader& source = *m_sources[static_cast<int>(i)];
        // A slot still holding an event from an earlier call is not read again, or that event
        // would be lost. With pending ticks 120, 80 and 80 in forward order, the second source is
        // chosen and the other two keep theirs.
        if (m_current[i].empty()) source.Read(m_current[i]);
        if (m_current[i].empty()) {
            allEnded = allEnded && source.Ended();
            continue;
        }
        allEnded = false;
        const LONG tick = TickOf(m_current[i]);
        // Strictly better only: on a tie the source listed first keeps the event.
        if (m_direction == Direction::Forward ? tick < best : tick > best) {
            best = tick;
            chosen = i;
        }
    }
    // S_FALSE means each source has ended. E_FAIL means nothing was chosen although at least one
    // has not, so a later call may still deliver.
    if (chosen == m_current.size()) return allEnded ? S_FALSE : E_FAIL;
    event = std::make_shared<const std::vector<std::byte>>(std::move(m_current[chosen]));
    // A moved-from vector has no guaranteed content; clearing it marks the slot for refilling.
    m_current[chosen].clear();
    // Stored one higher than the index, so that 0 can mean no event has been delivered yet.
    m_last = chosen + 1;
    return S_OK;
}

HRESULT MergedEventIterator::GetCurrentSource(IEnumEventEx** source, ULONG* index) const
{
    if (source == nullptr || index == nullptr) return E_POINTER;
    *source = nullptr;
    // Before the first event this succeeds with a null source and leaves the index untouched, so
    // callers must test the pointer. Otherwise the caller receives a reference of its own to
    // release.
    if (m_last == 0) return S_OK;
    const std::size_t at = m_last - 1;
    if (at >= static_cast<std::size_t>(m_sources.GetSize())) return E_FAIL;
    *source = m_sources[static_cast<int>(at)]->Stream();
    (*source)->AddRef();
    *index = static_cast<ULONG>(at);
    return S_OK;
}

LONG MergedEventIterator::CurrentChannel() const
{
    return m_last == 0 ? NoChannel : m_sources[static_cast<int>(m_last - 1)]->Channel();
}

}  // namespace Tavrin
