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
    const ULONG left = --count_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT VectorFloatSource::Clone(IEnumFloatEx** copy)
{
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
    return n == count || growing ? S_OK : S_FALSE;
}

VectorEventSource* VectorEventSource::Create(std::vector<VSKEventBase> events)
{
    return new VectorEventSource(std::move(events));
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
    const ULONG capacity = bufferBytes / sizeof(VSKEventBase);
    auto next = std::lower_bound(events.begin(), events.end(), position_,
                                 [](const VSKEventBase& e, LONG tick) { return e.tick < tick; });
    while (written < capacity && next != events.end() && next->tick < end) {
        std::memcpy(static_cast<VSKEventBase*>(buffer) + written, &*next, sizeof *next);
        ++written;
        position_ = next->tick + 1;
        ++next;
    }
    if (next == events.end())
        position_ = EEH3::EndTick;
    else if (written < capacity)
        position_ = std::max(position_, std::min(end, next->tick));
    *count = written;
    *position = position_;
    return position_ == EEH3::EndTick ? S_FALSE : S_OK;
}

HRESULT VectorEventSource::Find(ULONG, LONG from, LONG start, LONG end)
{
    const auto at = std::lower_bound(events.begin(), events.end(), from,
                                     [](const VSKEventBase& e, LONG tick) { return e.tick < tick; });
    position_ = std::max(from, start);
    if (at != events.end() && at->tick < end) {
        position_ = at->tick;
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
    auto* twin = Create(events);
    twin->position_ = position_;
    *copy = twin;
    return S_OK;
}

HRESULT VectorEventSource::GetRecordSize(ULONG* bytes)
{
    *bytes = sizeof(VSKEventBase);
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
