/*
 * Serves float samples and event records held in memory through the host's enumerator interfaces.
 * Each source keeps one read position, which Next and Skip or Find move, and a reference count
 * that starts at one and deletes the object at zero. Sample reads are capped by the public limit a
 * test may change, while event reads locate their start by a binary search on the tick. Counters
 * record the reads, skips and fetches made on that one object.
 */
#include "memory_sources.h"

#include <algorithm>
#include <cstring>

namespace tavrin_test {

VectorFloatSource::VectorFloatSource(std::vector<float> values)
    : samples(std::move(values)), available(static_cast<LONG>(samples.size()))
{
}

VectorFloatSource* VectorFloatSource::Create(std::vector<float> samples)
{
    return new VectorFloatSource(std::move(samples));
}

HRESULT VectorFloatSource::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IEnumFloatEx)
        return E_NOINTERFACE;
    *object = static_cast<IEnumFloatEx*>(this);
    AddRef();
    return S_OK;
}

ULONG VectorFloatSource::Release()
{
    // The new count stays in a local because count_ is gone once the object has deleted itself.
    const ULONG left = --count_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT VectorFloatSource::Clone(IEnumFloatEx** copy)
{
    // The twin copies the samples and holds one reference of its own. Its reads, skips and
    // delivered start at zero, so they count only its own use.
    auto* twin = Create(samples);
    twin->available = available;
    twin->growing = growing;
    twin->position_ = position_;
    *copy = twin;
    return S_OK;
}

HRESULT VectorFloatSource::Skip(LONG count, LONG* skipped)
{
    ++skips;
    // A step past either end stops there and returns S_FALSE: at position 90 of 100, a skip of 20
    // moves and reports 10.
    const LONG target = std::clamp<LONG>(position_ + count, 0, available);
    if (skipped != nullptr)
        *skipped = target - position_;
    const bool whole = target - position_ == count;
    position_ = target;
    return whole ? S_OK : S_FALSE;
}

HRESULT VectorFloatSource::GetPosition(LONG* position)
{
    *position = position_;
    return S_OK;
}

HRESULT VectorFloatSource::GetStatus(WORD* status)
{
    *status = 0;
    return S_OK;
}

HRESULT VectorFloatSource::GetStreamInfo(CalcStreamInfo* info)
{
    *info = CalcStreamInfo{1, 1000, 0};
    return S_OK;
}

HRESULT VectorFloatSource::Next(ULONG count, float* buffer, ULONG* fetched)
{
    ++reads;
    const auto n = static_cast<ULONG>(std::min<LONG>(static_cast<LONG>(count), available - position_));
    std::copy_n(samples.begin() + position_, n, buffer);
    position_ += static_cast<LONG>(n);
    delivered += n;
    if (fetched != nullptr)
        *fetched = n;
    // A short read ends the stream only when the source is not growing: asked for 4 with 2 left,
    // it hands out 2 and returns S_FALSE, or S_OK while growing.
    return n == count || growing ? S_OK : S_FALSE;
}

LONG VectorEventSource::TickAt(std::size_t index) const
{
    LONG tick = 0;
    std::memcpy(&tick, records_.data() + index * record_size_, sizeof tick);
    return tick;
}

std::size_t VectorEventSource::FirstAtOrAfter(LONG tick) const
{
    // Relies on the records being in tick order and gives Count() when none qualifies. For ticks
    // 10, 20, 30 and tick 15 it gives index 1.
    std::size_t first = 0, last = Count();
    while (first < last) {
        const std::size_t middle = first + (last - first) / 2;
        if (TickAt(middle) < tick)
            first = middle + 1;
        else
            last = middle;
    }
    return first;
}

HRESULT VectorEventSource::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IEnumEventEx)
        return E_NOINTERFACE;
    *object = static_cast<IEnumEventEx*>(this);
    AddRef();
    return S_OK;
}

ULONG VectorEventSource::Release()
{
    const ULONG left = --count_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT VectorEventSource::Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count,
                                LONG* position)
{
    ++fetches;
    if (end < 0)
        end = EEH3::EndTick;
    ULONG written = 0;
    const ULONG capacity = bufferBytes / record_size_;
    std::size_t next = FirstAtOrAfter(position_);
    while (written < capacity && next < Count() && TickAt(next) < end) {
        std::memcpy(static_cast<std::byte*>(buffer) + std::size_t{written} * record_size_,
                    records_.data() + next * record_size_, record_size_);
        ++written;
        position_ = TickAt(next) + 1;
        ++next;
    }
    // Running out of records ends the stream in the same call that delivers the last one. Stopped
    // by the end tick instead, the position moves up to it: with ticks 10, 30, 50 and end 40, two
    // records are written and the position becomes 40, not 31.
    if (next == Count())
        position_ = EEH3::EndTick;
    else if (written < capacity)
        position_ = std::max(position_, std::min(end, TickAt(next)));
    *count = written;
    *position = position_;
    return position_ == EEH3::EndTick ? S_FALSE : S_OK;
}

HRESULT VectorEventSource::Find(ULONG, LONG from, LONG start, LONG end)
{
    const std::size_t at = FirstAtOrAfter(from);
    // This is where a miss leaves the position; a hit, which must lie before end, replaces it with
    // the event's tick.
    position_ = std::max(from, start);
    if (at < Count() && TickAt(at) < end) {
        position_ = TickAt(at);
        return S_OK;
    }
    return S_FALSE;
}

HRESULT VectorEventSource::GetPosition(LONG* position)
{
    *position = position_;
    return S_OK;
}

HRESULT VectorEventSource::Reserved1(ULONG, void** out)
{
    *out = nullptr;
    return E_NOTIMPL;
}

HRESULT VectorEventSource::Clone(IEnumEventEx** copy)
{
    auto* twin = new VectorEventSource(records_, record_size_);
    twin->position_ = position_;
    *copy = twin;
    return S_OK;
}

HRESULT VectorEventSource::GetRecordSize(ULONG* bytes)
{
    *bytes = record_size_;
    return S_OK;
}

HRESULT VectorEventSource::GetEventTypeId(ULONG* typeId)
{
    *typeId = 0;
    return S_OK;
}

HRESULT VectorEventSource::Reserved2(void** out)
{
    *out = nullptr;
    return E_NOTIMPL;
}

HRESULT VectorEventSource::GetTimeBase(CalcStreamInfo* info)
{
    *info = CalcStreamInfo{};
    return S_OK;
}

}  // namespace tavrin_test
