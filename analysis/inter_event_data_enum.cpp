/*
 * Turns a sample stream into another of the same time base in which the samples between two
 * successive events go through TransformInterval, while samples outside a complete interval become
 * the fill value. Start must accept both sources before a read or a move can succeed. Next then
 * runs a state machine that fills up to the first event, gathers one interval, transforms it and
 * hands it out over as many calls as the caller's buffers need. Gathering reads ahead of the
 * output, so the sample source and position_ can differ; SetPosition and Skip therefore drop the
 * stream, and the next read rebuilds it from where the samples stand.
 */
#include "analysis/inter_event_data_enum.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>

namespace InterEventEnums {

namespace {

// Position sums are made in 64 bits and narrowed here, so one that passes the end is cut to
// CalcEndTick instead of wrapping.
LONG ClampTick(std::int64_t tick)
{
    return static_cast<LONG>(std::clamp<std::int64_t>(tick, -CalcEndTick - 1, CalcEndTick));
}

}  // namespace

InterEventDataEnumBase::InterEventDataEnumBase(ICalcEnumClass2* calcClass, ULONG context)
    : CalcEnumBase2(calcClass, context), fill_(std::bit_cast<float>(FillBits))
{
}

// Position and stream state keep their initial values, so the twin needs its own Start before it
// can read.
InterEventDataEnumBase::InterEventDataEnumBase(const InterEventDataEnumBase& other)
    : CalcEnumBase2(other), sampleInterval_(other.sampleInterval_), settings_(other.settings_),
      fill_(other.fill_)
{
}

HRESULT InterEventDataEnumBase::LoadSettings(IVSKString* text, ULONG* kind)
{
    if (kind != nullptr)
        *kind = SettingsKind;
    settings_ = text != nullptr ? VSK::String::FromValue(text) : VSK::String();
    return S_OK;
}

HRESULT InterEventDataEnumBase::SaveSettings(IVSKString** text)
{
    if (text == nullptr)
        return E_POINTER;
    *text = settings_.GetInterface();
    return S_OK;
}

HRESULT InterEventDataEnumBase::Clone(IUnknown*, IUnknown** copy)
{
    if (copy == nullptr)
        return E_POINTER;
    // A failed allocation leaves a null twin, and the cast keeps it null, so *copy is written on
    // both paths.
    auto* twin = new (std::nothrow) InterEventDataEnumBase(*this);
    *copy = static_cast<ICalcEnum*>(twin);
    return twin != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT InterEventDataEnumBase::Start(LONG, ULONG sourceCount, IUnknown* const* sources,
                                      IUnknown* extra, double tickPeriod, ULONG)
{
    // The old sources go first, so a refused Start leaves the object detached rather than running
    // on the previous pair.
    DetachSources();
    if (sourceCount != 2 || sources == nullptr)
        return E_FAIL;
    position_ = -1;
    context_ = ComPtr<IUnknown>(extra);
    sampleInterval_ = tickPeriod;
    if (sources[0] != nullptr &&
        FAILED(sources[0]->QueryInterface(IID_IEnumFloatEx,
                                          reinterpret_cast<void**>(samples_.ReleaseAndGetAddressOf()))))
        samples_.Reset();
    if (!events_.Attach(sources[1]) || !samples_) {
        DetachSources();
        return E_FAIL;
    }
    // A source that cannot tell its time base counts as a zeroed one, so it matches only another
    // zeroed one.
    CalcStreamInfo eventInfo;
    if (FAILED(events_.GetTimeBase(&eventInfo)))
        eventInfo = CalcStreamInfo{};
    CalcStreamInfo sampleInfo;
    if (FAILED(samples_->GetStreamInfo(&sampleInfo)))
        sampleInfo = CalcStreamInfo{};
    // The offset (the last 8 bytes) is not compared.
    if (eventInfo.numerator != sampleInfo.numerator ||
        eventInfo.denominator != sampleInfo.denominator) {
        DetachSources();
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT InterEventDataEnumBase::SetPosition(LONG tick)
{
    if (!samples_)
        return E_FAIL;
    // Provisional: BeginStream replaces it with the tick the sample source really reached.
    position_ = tick;
    // Whatever was gathered or pending belongs to the old position.
    streaming_ = false;
    events_.Seek(tick);
    ComPtr<ICalcEnum> calculation;
    if (SUCCEEDED(samples_->QueryInterface(
            IID_ICalcEnum, reinterpret_cast<void**>(calculation.ReleaseAndGetAddressOf()))) &&
        calculation)
        return calculation->SetPosition(tick);
    const LONG at = SamplePosition();
    if (at == tick)
        return S_OK;
    LONG skipped = 0;
    // A plain sample source moves only by a distance: standing at 100 with 40 asked for, it is
    // skipped by -60.
    return samples_->Skip(ClampTick(std::int64_t{tick} - at), &skipped);
}

HRESULT InterEventDataEnumBase::DetachSources()
{
    samples_.Reset();
    events_.Clear();
    streaming_ = false;
    return S_OK;
}

HRESULT InterEventDataEnumBase::GetInputKindMask(ULONG, ULONG flags, ULONG* kind)
{
    if (kind == nullptr)
        return E_POINTER;
    // Either of the top two bits replaces the caller's mask. Otherwise bits 28 and 29 are added to
    // it, so *kind must hold a value on entry.
    if ((flags & 0xC0000000) != 0) {
        *kind = CalcKindEventSource;
        return S_OK;
    }
    *kind |= flags & 0x30000000;
    return S_OK;
}

HRESULT InterEventDataEnumBase::GetTickInfo(double* tickPeriod, IUnitName** units)
{
    if (tickPeriod != nullptr)
        *tickPeriod = sampleInterval_;
    if (units != nullptr) {
        *units = nullptr;
        // The units come from the extra object given to Start; without one, or when it offers
        // none, the answer is null and still a success.
        if (context_ &&
            FAILED(context_->QueryInterface(IID_IUnitName, reinterpret_cast<void**>(units))))
            *units = nullptr;
    }
    return S_OK;
}

HRESULT InterEventDataEnumBase::GetBlockLimit(ULONG* ticks)
{
    if (ticks == nullptr)
        return E_POINTER;
    *ticks = BlockLimit;
    return S_OK;
}

HRESULT InterEventDataEnumBase::GetTimeBase(CalcStreamInfo* info)
{
    if (info == nullptr)
        return E_POINTER;
    return events_.GetTimeBase(info);
}

HRESULT InterEventDataEnumBase::Skip(LONG count, LONG* skipped)
{
    if (skipped != nullptr)
        *skipped = 0;
    if (!samples_)
        return E_FAIL;
    streaming_ = false;
    // The sample source may stand at the end of an interval whose start is still being
    // delivered: the skip counts from the output position.
    const LONG at = SamplePosition();
    // With the output at 100, the samples read ahead to 250 and a count of 10, the source is moved
    // by 100 + 10 - 250 = -140 and stands at 110. A negative position_ means nothing was read or
    // moved yet, so the source's own position serves.
    const LONG from = position_ < 0 ? at : position_;
    LONG moved = 0;
    const HRESULT hr = samples_->Skip(ClampTick(std::int64_t{from} + count - at), &moved);
    // The position is read back, so the distance reported is the one covered even when the source
    // stops short.
    position_ = SamplePosition();
    if (skipped != nullptr)
        *skipped = position_ - from;
    return hr;
}

HRESULT InterEventDataEnumBase::GetPosition(LONG* position)
{
    if (position == nullptr)
        return E_POINTER;
    *position = position_;
    return S_OK;
}

HRESULT InterEventDataEnumBase::GetStatus(WORD* status)
{
    if (status == nullptr)
        return E_POINTER;
    // The sample source has been read past the output by now, so its own status would belong to
    // other samples.
    if (streaming_ && state_ == IntervalState::Emitting) {
        *status = 0xFFFF;
        return S_OK;
    }
    return samples_ ? samples_->GetStatus(status) : E_FAIL;
}

void InterEventDataEnumBase::TransformInterval(const std::vector<float>& samples,
                                               std::vector<float>& output)
{
    output = samples;
}

// Needs an attached sample source, which the callers check first; a failed query counts as tick 0.
LONG InterEventDataEnumBase::SamplePosition() const
{
    LONG at = 0;
    if (FAILED(samples_->GetPosition(&at)))
        at = 0;
    return at;
}

// Takes the output position from the sample source, then puts the event side on the event that may
// have opened an interval around it.
void InterEventDataEnumBase::BeginStream()
{
    intervalStart_ = intervalEnd_ = -1;
    emitted_ = 0;
    position_ = SamplePosition();
    events_.StartAt(position_);
    streaming_ = true;
    state_ = IntervalState::BeforeFirstEvent;
}

// The samples are read only to move the source and learn how many exist; their values are
// overwritten.
ULONG InterEventDataEnumBase::ReadFill(float* out, ULONG count, HRESULT& result)
{
    ULONG got = 0;
    result = samples_->Next(count, out, &got);
    got = std::min(got, count);
    std::fill_n(out, got, fill_);
    return got;
}

HRESULT InterEventDataEnumBase::Next(ULONG count, float* buffer, ULONG* fetched)
{
    if (fetched != nullptr)
        *fetched = 0;
    if (!samples_)
        return E_FAIL;
    if (buffer == nullptr && count != 0)
        return E_POINTER;
    if (!streaming_)
        BeginStream();

    ULONG written = 0;
    HRESULT last = S_OK;
    bool eventsRanOut = false;
    bool stop = false;
    while (written < count && !stop) {
        switch (state_) {
        case IntervalState::BeforeFirstEvent: {
            // HasEvent goes first because it may refill the buffer, which changes what CurrentTick
            // answers. With no event buffered, the tick is the event source's position, and
            // samples before it can already be filled.
            const bool hasEvent = events_.HasEvent();
            const LONG event = events_.CurrentTick();
            const LONG at = SamplePosition();
            if (at < event) {
                const ULONG want = std::min<ULONG>(count - written, static_cast<ULONG>(event - at));
                const ULONG got = ReadFill(buffer + written, want, last);
                written += got;
                stop = got < want;
                break;
            }
            if (!hasEvent) {
                eventsRanOut = true;
                stop = true;
                break;
            }
            intervalStart_ = event;
            // Here the samples stand past the opening event, as after a move into an interval.
            // Resumed at 110 with an event at 90, the source goes back 20 so that the whole
            // interval is gathered. If it cannot, the stream is dropped and the next call begins
            // anew.
            if (event != at) {
                LONG moved = 0;
                last = samples_->Skip(event - at, &moved);
                if (moved != event - at) {
                    stop = true;
                    streaming_ = false;
                    break;
                }
            }
            events_.Advance();
            state_ = IntervalState::AtStart;
            break;
        }
        case IntervalState::AtStart: {
            if (!events_.HasEvent()) {
                eventsRanOut = true;
                stop = true;
                break;
            }
            const LONG event = events_.CurrentTick();
            // An event at or before the start opens no interval.
            if (event <= intervalStart_) {
                // Events at 10, 10 and 25 give one interval of 15 samples, from 10 up to but not
                // including 25.
                events_.Advance();
                break;
            }
            intervalEnd_ = event;
            intervalSamples_.resize(static_cast<std::size_t>(std::int64_t{intervalEnd_} - intervalStart_));
            gathered_ = 0;
            state_ = IntervalState::Gathering;
            break;
        }
        case IntervalState::Gathering: {
            const auto size = static_cast<ULONG>(intervalSamples_.size());
            if (gathered_ < size) {
                ULONG got = 0;
                // gathered_ outlives the call, so a source that delivers only part of the interval
                // is asked for the rest next time.
                last = samples_->Next(size - gathered_, intervalSamples_.data() + gathered_, &got);
                gathered_ += std::min(got, size - gathered_);
            }
            // Only S_FALSE marks the end of the samples; after any other short read the interval
            // stays open and the result goes to the caller.
            if (gathered_ < size && last != S_FALSE) {
                stop = true;
                break;
            }
            if (gathered_ < size) {
                // The samples end before the interval does: what there is lies outside a
                // complete interval.
                intervalEnd_ = intervalStart_ + static_cast<LONG>(gathered_);
                // For an interval from 100 to 150 whose samples end at 120, 20 fill values are
                // handed out and the interval closes at 120.
                intervalOutput_.assign(gathered_, fill_);
            } else {
                TransformInterval(intervalSamples_, intervalOutput_);
                // The output must keep the input's length, whatever size the transform leaves.
                intervalOutput_.resize(size, fill_);
            }
            // A stream resumed inside the interval skips what lies before its position.
            const std::int64_t at = std::int64_t{position_} + written;
            // Resumed at 110 in an interval from 90, the first 20 results are passed over; in an
            // unbroken stream the difference is 0.
            emitted_ = static_cast<ULONG>(
                std::clamp<std::int64_t>(at - intervalStart_, 0, intervalOutput_.size()));
            state_ = IntervalState::Emitting;
            break;
        }
        case IntervalState::Emitting: {
            const auto size = static_cast<ULONG>(intervalOutput_.size());
            const ULONG n = std::min(count - written, size - emitted_);
            std::copy_n(intervalOutput_.data() + emitted_, n, buffer + written);
            emitted_ += n;
            written += n;
            // The closing event is still the current one and also opens the next interval, so its
            // tick is kept before moving on.
            if (emitted_ >= size) {
                intervalStart_ = intervalEnd_;
                events_.Advance();
                state_ = IntervalState::AtStart;
            }
            break;
        }
        }
    }

    // The rest may be filled only once the events have really ended; if more can come, the read
    // stays short, since a later event could still close the interval.
    if (eventsRanOut && written < count && events_.Finished()) {
        // The sample source may still stand where the last interval began.
        const LONG at = SamplePosition();
        const LONG output = ClampTick(std::int64_t{position_} + written);
        LONG moved = 0;
        // Resumed at 110 after a last event at 90, the samples stand at 90 and must move 20 ahead,
        // or samples already delivered would be counted again.
        if (at != output)
            last = samples_->Skip(output - at, &moved);
        if (at == output || moved == output - at)
            written += ReadFill(buffer + written, count - written, last);
    }

    if (fetched != nullptr)
        *fetched = written;
    // position_ stays fixed during the loop, where position_ + written is the output position, and
    // moves on only here.
    position_ = ClampTick(std::int64_t{position_} + written);
    return written == count ? S_OK : last;
}

}  // namespace InterEventEnums
