/*
 * Serves the events of one channel in one record as fixed-size slots, reading the document's own
 * event list afresh on each call. The cursor is a tick, not an index: Next and Find turn it into
 * an index by binary search, which needs the list ordered by record and then by tick. The slot
 * size is settled at construction, so a caller asks GetRecordSize before it sizes a buffer for
 * Next. The document is held by reference and must outlive the source and its clones.
 */
#include "kymora/calc/channel_events.h"

#include "kymora/document.h"

#include <algorithm>
#include <cstring>

namespace kymora::calc {

namespace {

bool before(const Event& event, const Position& position) { return event.position < position; }

}  // namespace

ChannelEventSource* ChannelEventSource::create(const Document& document, std::size_t record, std::size_t channel)
{
    return new ChannelEventSource(document, record, channel);
}

ChannelEventSource::ChannelEventSource(const Document& document, std::size_t record, std::size_t channel)
    : document_(document), channel_(document.channel(channel)), channel_index_(channel), record_(record)
{
    // The largest event of this record sets the slot size: events of 12 and 40 bytes give 40,
    // while 12 alone leaves the initial 16, so Next never divides by zero.
    for (const Event& event : channel_.events())
        if (event.position.record == static_cast<std::int32_t>(record_))
            record_size_ = std::max(record_size_, static_cast<ULONG>(event.data.size()));
}

HRESULT ChannelEventSource::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IEnumEventEx)
        return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IEnumEventEx*>(this);
    return S_OK;
}

std::size_t ChannelEventSource::first_at(LONG tick) const
{
    const auto events = channel_.events();
    const Position at{static_cast<std::int32_t>(record_), tick};
    return static_cast<std::size_t>(std::lower_bound(events.begin(), events.end(), at, before) - events.begin());
}

std::size_t ChannelEventSource::record_end() const
{
    const auto events = channel_.events();
    // The earliest position of the following record bounds this one: for record 2 the search is
    // for record 3, tick 0, which gives one past the last event of record 2.
    const Position next{static_cast<std::int32_t>(record_) + 1, 0};
    return static_cast<std::size_t>(std::lower_bound(events.begin(), events.end(), next, before) - events.begin());
}

HRESULT ChannelEventSource::Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position)
{
    const auto events = channel_.events();
    // Whole slots only: 100 bytes with a slot of 24 hold 4 events, and the last 4 bytes stay
    // untouched.
    const ULONG capacity = bufferBytes / record_size_;
    ULONG written = 0;
    if (position_ != CalcEndTick) {
        std::size_t i = first_at(position_);
        const std::size_t last = record_end();
        for (; i < last && written < capacity && events[i].position.tick < end; ++i, ++written) {
            auto* slot = static_cast<std::byte*>(buffer) + std::size_t{written} * record_size_;
            // Clearing first gives short events their zero padding. The tick is copied last
            // because it has to overwrite the first four bytes of the event's data.
            std::memset(slot, 0, record_size_);
            std::memcpy(slot, events[i].data.data(), std::min<std::size_t>(events[i].data.size(), record_size_));
            std::memcpy(slot, &events[i].position.tick, sizeof(std::int32_t));
        }
        // With no event left, a growing record parks the cursor at its present length, capped
        // below CalcEndTick so that the return value does not report the end.
        if (i < last)
            position_ = events[i].position.tick;
        else if (document_.record(record_).growing())
            position_ = static_cast<LONG>(std::min<std::int64_t>(document_.record(record_).length(), CalcEndTick - 1));
        else
            position_ = CalcEndTick;
    }
    if (count) *count = written;
    if (position) *position = position_;
    return position_ == CalcEndTick ? S_FALSE : S_OK;
}

HRESULT ChannelEventSource::Find(ULONG backward, LONG from, LONG start, LONG end)
{
    if (end <= start) {
        position_ = end;
        return S_FALSE;
    }
    const auto events = channel_.events();
    // The empty range has already returned, so start <= end - 1 holds, as std::clamp requires.
    const LONG f = std::clamp(from, start, end - 1);
    if (!backward) {
        const std::size_t i = first_at(f);
        if (i < record_end() && events[i].position.tick < end) {
            position_ = events[i].position.tick;
            return S_OK;
        }
        // Nothing there: the position stays inside the record, which has not ended.
        position_ = f;
        return S_FALSE;
    }
    // Backward takes the event strictly before f: with events at 10, 20 and 30, a search from 20
    // lands on 10. Comparing with first_at(start) keeps the result inside the range.
    const std::size_t i = first_at(f);
    if (i > first_at(start)) {
        position_ = events[i - 1].position.tick;
        return S_OK;
    }
    position_ = start;
    return S_FALSE;
}

HRESULT ChannelEventSource::GetPosition(LONG* position)
{
    if (position == nullptr)
        return E_POINTER;
    *position = position_;
    return S_OK;
}

HRESULT ChannelEventSource::Reserved1(ULONG, void** out)
{
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT ChannelEventSource::Clone(IEnumEventEx** copy)
{
    if (copy == nullptr)
        return E_POINTER;
    auto* clone = create(document_, record_, channel_index_);
    clone->position_ = position_;
    *copy = clone;
    return S_OK;
}

HRESULT ChannelEventSource::GetRecordSize(ULONG* bytes)
{
    if (bytes == nullptr)
        return E_POINTER;
    *bytes = record_size_;
    return S_OK;
}

HRESULT ChannelEventSource::GetEventTypeId(ULONG* typeId)
{
    if (typeId == nullptr)
        return E_POINTER;
    *typeId = 0;
    return S_OK;
}

HRESULT ChannelEventSource::Reserved2(void** out)
{
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT ChannelEventSource::GetTimeBase(CalcStreamInfo* info)
{
    if (info == nullptr)
        return E_POINTER;
    *info = CalcStreamInfo{};
    return S_OK;
}

}  // namespace kymora::calc
