/*
 * Feeds a calculation from a COM sample stream through a block buffer. Next and IsValid call Fill
 * once the buffer is used up, and Fill reads on from wherever the source stands. finished_ marks
 * any stop, while ended_ is added only when the source is missing or gives out, not at end_limit_.
 */
#include "analysis/float_ex_wrapper.h"

#include <algorithm>

namespace EEH3 {

FloatExWrapper::FloatExWrapper(IUnknown* source)
{
    if (source != nullptr) {
        source->QueryInterface(IID_IEnumFloatEx,
                               reinterpret_cast<void**>(source_.ReleaseAndGetAddressOf()));
        source->QueryInterface(IID_ICalcEnum,
                               reinterpret_cast<void**>(calculation_.ReleaseAndGetAddressOf()));
    }
    if (!source_)
        finished_ = ended_ = true;
}

LONG FloatExWrapper::SourcePosition() const
{
    LONG position = 0;
    if (FAILED(source_->GetPosition(&position)))
        return EndTick;
    return position;
}

LONG FloatExWrapper::UnbufferedPosition() const
{
    return std::min(SourcePosition(), end_limit_);
}

bool FloatExWrapper::Fill()
{
    EmptyBuffer();
    // Read before Next moves the source on, as it becomes base_tick_. With end_limit_ 5300,
    // position 5000 asks for 300 samples and position 4000 for a full 1024.
    const LONG position = SourcePosition();
    if (position >= end_limit_) {
        finished_ = true;
        stopped_at_ = end_limit_;
        return false;
    }
    // The last sample before the end limit is always read, whether or not a block starts at it.
    const auto wanted = static_cast<ULONG>(
        std::min<std::int64_t>(std::int64_t{end_limit_} - position, BlockSize));
    ULONG fetched = 0;
    const HRESULT hr = source_->Next(wanted, buffer_.data(), &fetched);
    // Keeps count_ within buffer_ even if the source reports more than was asked.
    fetched = std::min(fetched, wanted);
    if (SUCCEEDED(hr) && fetched > 0) {
        base_tick_ = position;
        count_ = fetched;
        return true;
    }
    // S_OK with nothing is "no data yet" while sampling; anything else is the source's end.
    if (hr != S_OK) {
        finished_ = ended_ = true;
        stopped_at_ = position;
    }
    return false;
}

void FloatExWrapper::SeekTo(LONG tick)
{
    if (!source_)
        return;
    if (tick >= end_limit_) {
        EmptyBuffer();
        finished_ = true;
        stopped_at_ = end_limit_;
        return;
    }
    // A tick inside the block only moves the index: base 2000 and tick 2500 give index 500.
    if (count_ > 0 && tick >= base_tick_ && tick < base_tick_ + static_cast<LONG>(count_)) {
        index_ = static_cast<ULONG>(tick - base_tick_);
        finished_ = ended_ = false;
        return;
    }
    EmptyBuffer();
    finished_ = ended_ = false;
    const LONG position = SourcePosition();
    // The source stands past the buffered block, so the skip is measured from its own position:
    // from 3024 to 1500 it is -1524.
    if (tick != position) {
        LONG skipped = 0;
        source_->Skip(tick - position, &skipped);
    }
}

void FloatExWrapper::StartAt(LONG tick)
{
    if (!source_)
        return;
    EmptyBuffer();
    finished_ = ended_ = false;
    // ICalcEnum takes an absolute tick; without it the move has to be a relative skip.
    if (calculation_) {
        calculation_->SetPosition(tick);
        return;
    }
    LONG skipped = 0;
    source_->Skip(tick - SourcePosition(), &skipped);
}

CalcStreamInfo FloatExWrapper::StreamInfo() const
{
    CalcStreamInfo info;
    if (source_ && FAILED(source_->GetStreamInfo(&info)))
        info = CalcStreamInfo{};
    return info;
}

}  // namespace EEH3
