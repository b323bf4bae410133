/*
 * Walks a host event stream through a small block buffer and presents it as a cursor that can be
 * moved by tick. IsValid and Next refill the buffer through Fill when it runs out; SeekTo reuses
 * the buffer or the source's own position where it can and otherwise falls back on Restart.
 * Without a usable source the cursor is finished from construction on, and that state keeps the
 * reading methods away from the null pointer.
 */
#include "analysis/event_wrapper.h"

#include <algorithm>

namespace EEH3 {

EventWrapper::EventWrapper(IUnknown* source)
{
    if (source != nullptr) {
        source->QueryInterface(IID_IEnumEventEx,
                               reinterpret_cast<void**>(source_.ReleaseAndGetAddressOf()));
        source->QueryInterface(IID_ICalcEnum,
                               reinterpret_cast<void**>(calculation_.ReleaseAndGetAddressOf()));
    }
    // Each record must at least hold the LONG tick that TickAt copies from its start; a source
    // with smaller records is treated as none.
    if (source_ && (FAILED(source_->GetRecordSize(&record_size_)) || record_size_ < sizeof(LONG)))
        source_ = nullptr;
    if (!source_) {
        finished_ = ended_ = true;
        return;
    }
    // Eight records of 24 bytes, for example, make a buffer of 192 bytes.
    buffer_.resize(std::size_t{BlockRecords} * record_size_);
}

LONG EventWrapper::TickAt(ULONG index) const noexcept
{
    LONG tick = 0;
    std::memcpy(&tick, buffer_.data() + std::size_t{index} * record_size_, sizeof tick);
    return tick;
}

LONG EventWrapper::SourcePosition() const
{
    LONG position = EndTick;
    if (FAILED(source_->GetPosition(&position)))
        return EndTick;
    // A calculation that filled the buffer stands on the last record it gave, which it will not
    // give again: the next one lies after it.
    if (fetched_through_ && position <= *fetched_through_)
        return *fetched_through_ + 1;
    return position;
}

LONG EventWrapper::Position() const
{
    if (finished_)
        return stopped_at_;
    if (Buffered())
        return TickAt(index_);
    // With nothing buffered the source's position stands in, capped so that it does not pass the
    // end limit.
    return std::min(SourcePosition(), end_limit_);
}

bool EventWrapper::Fill()
{
    index_ = count_ = 0;
    ULONG fetched = 0;
    LONG position = 0;
    const HRESULT hr = source_->Next(static_cast<ULONG>(buffer_.size()), end_limit_, buffer_.data(),
                                     &fetched, &position);
    // The count is capped at the block size, so index_ cannot run past the buffer whatever the
    // source reports.
    fetched = std::min(fetched, BlockRecords);
    if (SUCCEEDED(hr) && fetched > 0) {
        count_ = fetched;
        fetched_through_ = TickAt(count_ - 1);
        return true;
    }
    // An S_OK without records and with a position short of the limit sets neither flag, so a later
    // call asks the source again.
    if (hr != S_OK || position == EndTick) {
        finished_ = ended_ = true;
        stopped_at_ = EndTick;
    } else if (position >= end_limit_) {
        finished_ = true;
        stopped_at_ = end_limit_;
    }
    return false;
}

bool EventWrapper::IsValid()
{
    if (finished_)
        return false;
    return Buffered() || Fill();
}

bool EventWrapper::Next()
{
    if (finished_)
        return false;
    if (Buffered() && ++index_ < count_)
        return true;
    return Fill();
}

void EventWrapper::Restart(LONG tick)
{
    index_ = count_ = 0;
    finished_ = ended_ = false;
    fetched_through_.reset();
    // A calculation seeks exactly; any other stream finds forwards from the tick.
    if (calculation_)
        calculation_->SetPosition(tick);
    else
        source_->Find(0, tick, tick, tick + 1);
    if (SourcePosition() == EndTick) {
        finished_ = ended_ = true;
        stopped_at_ = EndTick;
    }
}

void EventWrapper::SeekTo(LONG tick)
{
    if (!source_ || (!finished_ && Position() == tick))
        return;
    // The buffer is dropped here, and ended_ decides whether Position reports the stream's end or
    // the limit.
    if (tick >= end_limit_) {
        index_ = count_ = 0;
        finished_ = true;
        stopped_at_ = ended_ ? EndTick : end_limit_;
        return;
    }
    // A source already standing at the tick goes on from there: no seek, so a calculation
    // as source keeps its scan instead of resuming it from a kept state.
    if (!Buffered() && !ended_ && SourcePosition() == tick) {
        index_ = count_ = 0;
        finished_ = false;
        return;
    }
    // A seek inside the block only moves the index: with ticks 10, 20 and 30 buffered, seeking 15
    // lands on 20. The last tick is not below the target, so the scan stops within the block.
    if (count_ > 0 && tick >= TickAt(0) && tick <= TickAt(count_ - 1)) {
        index_ = 0;
        while (TickAt(index_) < tick)
            ++index_;
        finished_ = false;
        return;
    }
    Restart(tick);
}

void EventWrapper::StartAt(LONG tick)
{
    if (source_)
        Restart(tick);
}

CalcStreamInfo EventWrapper::StreamInfo() const
{
    CalcStreamInfo info;
    if (source_ && FAILED(source_->GetTimeBase(&info)))
        info = CalcStreamInfo{};
    return info;
}

}  // namespace EEH3
