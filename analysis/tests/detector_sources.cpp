/*
 * Serves samples and events from one shared GrowingData to the detectors under test. Each source
 * or clone has its own position, while the data behind them are common, so when a test reveals
 * more data they all see it at their next call. As long as the data are growing, a shortage is
 * answered with S_OK, and the end is reported only after growth has stopped.
 */
#include "detector_sources.h"

#include <algorithm>
#include <cstring>

namespace tavrin_test {

std::shared_ptr<GrowingData> GrowingData::Whole(std::vector<float> samples, std::vector<VSKEventBase> events)
{
    auto data = std::make_shared<GrowingData>();
    // The size has to be read before the vector is moved from.
    data->available = static_cast<LONG>(samples.size());
    data->samples = std::move(samples);
    data->events = std::move(events);
    return data;
}

SharedFloatSource* SharedFloatSource::Create(std::shared_ptr<GrowingData> data, bool clonable)
{
    return new SharedFloatSource(std::move(data), clonable);
}

HRESULT SharedFloatSource::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IEnumFloatEx)
        return E_NOINTERFACE;
    *object = static_cast<IEnumFloatEx*>(this);
    AddRef();
    return S_OK;
}

ULONG SharedFloatSource::Release()
{
    // The new count is kept in a local variable because count_ is gone once the object has deleted
    // itself.
    const ULONG left = --count_;
    if (left == 0)
        delete this;
    return left;
}

// The twin starts with one reference, which belongs to the caller, and from then on moves
// independently of this source.
HRESULT SharedFloatSource::Clone(IEnumFloatEx** copy)
{
    *copy = nullptr;
    if (!clonable_)
        return E_NOTIMPL;
    auto* twin = Create(data_);
    twin->position_ = position_;
    *copy = twin;
    return S_OK;
}

HRESULT SharedFloatSource::Skip(LONG count, LONG* skipped)
{
    // A negative count goes back. The target stays within 0 and the available samples: from 90
    // with 100 available, skipping 20 ends at 100, reports 10 and answers S_FALSE.
    const LONG target = std::clamp<LONG>(position_ + count, 0, data_->available);
    if (skipped != nullptr)
        *skipped = target - position_;
    const bool whole = target - position_ == count;
    position_ = target;
    return whole ? S_OK : S_FALSE;
}

HRESULT SharedFloatSource::GetPosition(LONG* position)
{
    *position = position_;
    return S_OK;
}

HRESULT SharedFloatSource::GetStatus(WORD* status)
{
    *status = 0;
    return S_OK;
}

HRESULT SharedFloatSource::GetStreamInfo(CalcStreamInfo* info)
{
    *info = CalcStreamInfo{1, 1, 0};
    return S_OK;
}

HRESULT SharedFloatSource::Next(ULONG count, float* buffer, ULONG* fetched)
{
    const auto n = static_cast<ULONG>(std::clamp<LONG>(data_->available - position_, 0, static_cast<LONG>(count)));
    std::copy_n(data_->samples.begin() + position_, n, buffer);
    position_ += static_cast<LONG>(n);
    if (fetched != nullptr)
        *fetched = n;
    // A short read means "ended" only when nothing more will come. With 50 samples available, a
    // read of 16 from 40 gives 10 and answers S_OK while growing, otherwise S_FALSE. A read that
    // ends exactly at the last sample is still S_OK.
    return n == count || data_->growing ? S_OK : S_FALSE;
}

SharedEventSource* SharedEventSource::Create(std::shared_ptr<GrowingData> data)
{
    return new SharedEventSource(std::move(data));
}

HRESULT SharedEventSource::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IEnumEventEx)
        return E_NOINTERFACE;
    *object = static_cast<IEnumEventEx*>(this);
    AddRef();
    return S_OK;
}

ULONG SharedEventSource::Release()
{
    const ULONG left = --count_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT SharedEventSource::Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position)
{
    // A negative end tick means no limit.
    if (end < 0)
        end = EEH3::EndTick;
    const LONG known = data_->KnownEnd();
    const auto& events = data_->events;
    ULONG written = 0;
    const ULONG capacity = bufferBytes / sizeof(VSKEventBase);
    // The position is a tick, not an index, so the next event is looked up anew on each call. This
    // needs the events sorted by tick.
    auto next = std::lower_bound(events.begin(), events.end(), position_,
                                 [](const VSKEventBase& e, LONG tick) { return e.tick < tick; });
    while (written < capacity && next != events.end() && next->tick < end && next->tick < known) {
        std::memcpy(static_cast<VSKEventBase*>(buffer) + written, &*next, sizeof *next);
        ++written;
        position_ = next->tick + 1;
        ++next;
    }
    // With peaks at 70, 770 and 1470, 1000 samples available and a reveal of 15, events are known
    // before 985: a large enough read gives 70 and 770 and moves to 985. A full buffer leaves the
    // position just after the last event written, since more may follow. The maximum prevents a
    // step back: with no samples yet, the known end is -15.
    if (next == events.end() && !data_->growing)
        position_ = EEH3::EndTick;
    else if (written < capacity)
        position_ = std::max(position_, std::min({end, known, next != events.end() ? next->tick : known}));
    *count = written;
    *position = position_;
    return position_ == EEH3::EndTick ? S_FALSE : S_OK;
}

// Searches forward whatever the first argument says. On success the position is the event's own
// tick, so the following Next returns that event; otherwise it is the later of `from` and `start`.
// Unlike in Next, a negative `end` is taken literally.
HRESULT SharedEventSource::Find(ULONG, LONG from, LONG start, LONG end)
{
    const auto& events = data_->events;
    const auto at = std::lower_bound(events.begin(), events.end(), from,
                                     [](const VSKEventBase& e, LONG tick) { return e.tick < tick; });
    position_ = std::max(from, start);
    if (at != events.end() && at->tick < end && at->tick < data_->KnownEnd()) {
        position_ = at->tick;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT SharedEventSource::GetPosition(LONG* position)
{
    *position = position_;
    return S_OK;
}

HRESULT SharedEventSource::Reserved1(ULONG, void** out)
{
    *out = nullptr;
    return E_NOTIMPL;
}

HRESULT SharedEventSource::Clone(IEnumEventEx** copy)
{
    auto* twin = Create(data_);
    twin->position_ = position_;
    *copy = twin;
    return S_OK;
}

// Has to agree with the size Next uses to work out how many records fit into the buffer.
HRESULT SharedEventSource::GetRecordSize(ULONG* bytes)
{
    *bytes = sizeof(VSKEventBase);
    return S_OK;
}

HRESULT SharedEventSource::GetEventTypeId(ULONG* typeId)
{
    *typeId = 0;
    return S_OK;
}

HRESULT SharedEventSource::Reserved2(void** out)
{
    *out = nullptr;
    return E_NOTIMPL;
}

HRESULT SharedEventSource::GetTimeBase(CalcStreamInfo* info)
{
    *info = CalcStreamInfo{};
    return S_OK;
}

}  // namespace tavrin_test
