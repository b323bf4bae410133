#include "document/loopdata/kept_event_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <boost/iterator/counting_iterator.hpp>

namespace Tavrin {

ComPtr<IEnumEventEx> KeptEventStream::Create(std::shared_ptr<const EventRecordCache> records, LONG first, LONG count,
                                             const EventStreamTraits& traits)
{
    ComPtr<IEnumEventEx> stream;
    if (!records || first < 0 || count < 0 || records->RecordSize() < sizeof(std::int32_t)) return stream;
    std::int32_t previous = 0;
    for (LONG event = first; event < first + count; ++event) {
        const std::byte* record = records->At(event);
        std::int32_t tick = 0;
        if (record == nullptr) return stream;
        std::memcpy(&tick, record, sizeof tick);
        if (event > first && tick <= previous) return stream;
        previous = tick;
    }
    stream.Attach(new (std::nothrow) KeptEventStream(std::move(records), first, count, traits));
    return stream;
}

KeptEventStream::KeptEventStream(std::shared_ptr<const EventRecordCache> records, LONG first, LONG count,
                                 const EventStreamTraits& traits)
    : m_records(std::move(records)), m_first(first), m_count(count), m_traits(traits)
{
}

LONG KeptEventStream::TickAt(LONG event) const
{
    std::int32_t tick = 0;
    std::memcpy(&tick, m_records->At(m_first + event), sizeof tick);
    return tick;
}

LONG KeptEventStream::FirstAt(LONG tick) const
{
    // Counted by an iterator of boost rather than std::views::iota, which clang 14 (the fuzz
    // build's) cannot compile against this standard library.
    const boost::counting_iterator<LONG> first(0), end(m_count);
    return *std::partition_point(first, end, [&](LONG event) { return TickAt(event) < tick; });
}

HRESULT KeptEventStream::Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position)
{
    const std::size_t size = m_records->RecordSize();
    const std::size_t capacity = buffer != nullptr ? bufferBytes / size : 0;
    ULONG written = 0;
    if (m_position != CalcEndTick) {
        LONG event = FirstAt(m_position);
        for (; event < m_count && written < capacity && TickAt(event) < end; ++event, ++written)
            std::memcpy(static_cast<std::byte*>(buffer) + std::size_t{written} * size, m_records->At(m_first + event),
                        size);
        // The record has ended: past its last event nothing more comes.
        m_position = event < m_count ? TickAt(event) : CalcEndTick;
    }
    if (count != nullptr) *count = written;
    if (position != nullptr) *position = m_position;
    return m_position == CalcEndTick ? S_FALSE : S_OK;
}

HRESULT KeptEventStream::Find(ULONG backward, LONG from, LONG start, LONG end)
{
    if (end <= start) {
        m_position = end;
        return S_FALSE;
    }
    const LONG f = std::clamp(from, start, end - 1);
    const LONG event = FirstAt(f);
    if (backward == 0) {
        if (event < m_count && TickAt(event) < end) {
            m_position = TickAt(event);
            return S_OK;
        }
        m_position = f;
        return S_FALSE;
    }
    if (event > FirstAt(start)) {
        m_position = TickAt(event - 1);
        return S_OK;
    }
    m_position = start;
    return S_FALSE;
}

HRESULT KeptEventStream::GetPosition(LONG* position)
{
    if (position == nullptr) return E_POINTER;
    *position = m_position;
    return S_OK;
}

HRESULT KeptEventStream::Reserved1(ULONG, void** out)
{
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT KeptEventStream::Clone(IEnumEventEx** copy)
{
    if (copy == nullptr) return E_POINTER;
    auto* twin = new (std::nothrow) KeptEventStream(m_records, m_first, m_count, m_traits);
    if (twin == nullptr) {
        *copy = nullptr;
        return E_OUTOFMEMORY;
    }
    twin->m_position = m_position;
    *copy = twin;
    return S_OK;
}

HRESULT KeptEventStream::GetRecordSize(ULONG* bytes)
{
    if (bytes == nullptr) return E_POINTER;
    *bytes = static_cast<ULONG>(m_records->RecordSize());
    return S_OK;
}

HRESULT KeptEventStream::GetEventTypeId(ULONG* typeId)
{
    if (typeId == nullptr) return E_POINTER;
    *typeId = m_traits.typeId;
    return S_OK;
}

HRESULT KeptEventStream::Reserved2(void** out)
{
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT KeptEventStream::GetTimeBase(CalcStreamInfo* info)
{
    if (info == nullptr) return E_POINTER;
    *info = m_traits.timeBase;
    return S_OK;
}

}  // namespace Tavrin
