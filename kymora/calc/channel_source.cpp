/*
 * Two float streams that share one cursor scheme: ChannelSource reads stored samples of a document
 * channel, and TimeSource computes the time of each tick. Both keep a LONG position, ask for the
 * length again on each Skip and Next so that a growing record is followed, and deliver at most
 * what lies between the two. S_FALSE from Next means that the stream ran short and will not grow.
 * A document is referred to, not owned, so it must outlive the streams opened on it and their
 * clones.
 */
#include "kymora/calc/channel_source.h"

#include "kymora/document.h"

#include <algorithm>
#include <span>

namespace kymora::calc {

namespace {

// Shared by both classes. The result is cleared before the interface test, so a refused query
// leaves null, and a granted one carries a reference that the caller must release.
HRESULT query_float_stream(IEnumFloatEx* self, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IEnumFloatEx)
        return E_NOINTERFACE;
    self->AddRef();
    *object = self;
    return S_OK;
}

// Moves a position by count within [0, length]; S_FALSE when it could not move that far.
HRESULT skip_within(LONG& position, LONG length, LONG count, LONG* skipped)
{
    // The sum is taken in 64 bits because position + count can overflow a LONG. At position 90 of
    // 100, a count of 20 stops at 100, reports 10 moved and answers S_FALSE; a count of -100 stops
    // at 0 and reports -90.
    const std::int64_t wanted = std::int64_t{position} + count;
    const LONG target = static_cast<LONG>(std::clamp<std::int64_t>(wanted, 0, std::max<LONG>(length, 0)));
    const LONG moved = target - position;
    position = target;
    if (skipped) *skipped = moved;
    return moved == count ? S_OK : S_FALSE;
}

LONG clamp_length(std::int64_t length)
{
    // Longer lengths are cut to one below the largest LONG, so positions stay representable and
    // never reach the value that event streams use for their end.
    return static_cast<LONG>(std::min<std::int64_t>(length, 0x7FFFFFFE));
}

}  // namespace

ChannelSource* ChannelSource::create(const Document& document, std::size_t record, std::size_t channel,
                                     bool base)
{
    return new ChannelSource(document, record, channel, base);
}

HRESULT ChannelSource::QueryInterface(REFIID iid, void** object)
{
    return query_float_stream(this, iid, object);
}

LONG ChannelSource::length() const
{
    // Counted in the channel's own ticks, whereas TimeSource uses the length of the record.
    return clamp_length(document_.record(record_).tick_count(channel_));
}

HRESULT ChannelSource::Clone(IEnumFloatEx** copy)
{
    if (copy == nullptr)
        return E_POINTER;
    auto* clone = create(document_, record_, channel_, base_);
    clone->position_ = position_;
    *copy = clone;
    return S_OK;
}

HRESULT ChannelSource::Skip(LONG count, LONG* skipped)
{
    return skip_within(position_, length(), count, skipped);
}

HRESULT ChannelSource::GetPosition(LONG* position)
{
    if (position == nullptr)
        return E_POINTER;
    *position = position_;
    return S_OK;
}

HRESULT ChannelSource::GetStatus(WORD* status)
{
    if (status == nullptr)
        return E_POINTER;
    *status = 0;
    return S_OK;
}

HRESULT ChannelSource::GetStreamInfo(CalcStreamInfo* info)
{
    if (info == nullptr)
        return E_POINTER;
    *info = CalcStreamInfo{};
    return S_OK;
}

HRESULT ChannelSource::Next(ULONG count, float* buffer, ULONG* fetched)
{
    if (buffer == nullptr && count != 0)
        return E_POINTER;
    const RecordChannel& part = document_.record(record_).channel(channel_);
    // A position beyond the length counts as nothing available; without the floor at 0, the cast
    // to ULONG below would turn a negative difference into a huge count.
    const LONG available = std::max<LONG>(length() - position_, 0);
    const ULONG n = std::min<ULONG>(count, static_cast<ULONG>(available));
    const std::size_t read = part.samples.read(static_cast<std::size_t>(position_), std::span<float>(buffer, n));
    // Samples are converted in place after the read, and only those actually read. A default
    // conversion is skipped, leaving the stored values as they are.
    if (!base_ && part.conversion != Conversion{})
        for (std::size_t i = 0; i < read; ++i)
            buffer[i] = static_cast<float>(part.conversion.to_calibrated(buffer[i]));
    // The cursor advances by what was read, not by what was asked. If 100 are wanted and 40
    // remain, fetched is 40, with S_OK while the record grows and S_FALSE once it has stopped.
    position_ += static_cast<LONG>(read);
    if (fetched) *fetched = static_cast<ULONG>(read);
    return read == count || document_.record(record_).growing() ? S_OK : S_FALSE;
}

TimeSource* TimeSource::create(const Document& document, std::size_t record)
{
    // The 0.0 is never used: with a document set, period() takes the tick period from the record.
    return new TimeSource(&document, record, 0.0);
}

TimeSource* TimeSource::create(double tickPeriod)
{
    return new TimeSource(nullptr, 0, tickPeriod);
}

HRESULT TimeSource::QueryInterface(REFIID iid, void** object)
{
    return query_float_stream(this, iid, object);
}

LONG TimeSource::length() const
{
    return clamp_length(document_ != nullptr ? document_->record(record_).length() : 0x7FFFFFFE);
}

double TimeSource::period() const
{
    return document_ != nullptr ? document_->record(record_).tick_period() : period_;
}

bool TimeSource::growing() const
{
    return document_ != nullptr && document_->record(record_).growing();
}

HRESULT TimeSource::Clone(IEnumFloatEx** copy)
{
    if (copy == nullptr)
        return E_POINTER;
    // The constructor is called directly because it accepts a null document, so one path copies
    // both forms of source.
    auto* clone = new TimeSource(document_, record_, period_);
    clone->position_ = position_;
    *copy = clone;
    return S_OK;
}

HRESULT TimeSource::Skip(LONG count, LONG* skipped)
{
    return skip_within(position_, length(), count, skipped);
}

HRESULT TimeSource::GetPosition(LONG* position)
{
    if (position == nullptr)
        return E_POINTER;
    *position = position_;
    return S_OK;
}

HRESULT TimeSource::GetStatus(WORD* status)
{
    if (status == nullptr)
        return E_POINTER;
    *status = 0;
    return S_OK;
}

HRESULT TimeSource::GetStreamInfo(CalcStreamInfo* info)
{
    if (info == nullptr)
        return E_POINTER;
    *info = CalcStreamInfo{};
    return S_OK;
}

HRESULT TimeSource::Next(ULONG count, float* buffer, ULONG* fetched)
{
    if (buffer == nullptr && count != 0)
        return E_POINTER;
    const double tickPeriod = period();
    const LONG available = std::max<LONG>(length() - position_, 0);
    const ULONG n = std::min<ULONG>(count, static_cast<ULONG>(available));
    // Each time is computed from its tick rather than by adding up periods, so rounding errors do
    // not accumulate. From position 4 with a period of 0.5 the values are 2.0, 2.5 and 3.0.
    for (ULONG i = 0; i < n; ++i)
        buffer[i] = static_cast<float>((position_ + static_cast<LONG>(i)) * tickPeriod);
    position_ += static_cast<LONG>(n);
    if (fetched) *fetched = n;
    return n == count || growing() ? S_OK : S_FALSE;
}

}  // namespace kymora::calc
