#pragma once

#include "analysis/eeh3_source_enum.h"
#include "platform/com/com_ptr.h"

#include <array>
#include <span>

namespace EEH3 {

// A cursor over a host sample stream (IEnumFloatEx), read 1024 samples at a time. A missing
// source, or one that gives no samples, has ended: the calculation then finishes.
class FloatExWrapper final : public eeh_SourceEnum {
public:
    explicit FloatExWrapper(IUnknown* source);

    // The per-sample paths stay inline; reading a block does not.
    LONG Position() const override
    {
        if (finished_)
            return stopped_at_;
        return Buffered() ? base_tick_ + static_cast<LONG>(index_) : UnbufferedPosition();
    }
    bool Next() override
    {
        if (finished_)
            return false;
        if (Buffered() && ++index_ < count_)
            return true;
        return Fill();
    }
    bool IsValid() override { return !finished_ && (Buffered() || Fill()); }
    void SeekTo(LONG tick) override;
    void StartAt(LONG tick) override;
    CalcStreamInfo StreamInfo() const override;

    // The current sample; only while IsValid().
    float Value() const noexcept { return buffer_[index_]; }
    // The current sample and those buffered after it, for loops that run over a block at a
    // time; only while IsValid().
    std::span<const float> Ahead() const noexcept
    {
        return {buffer_.data() + index_, count_ - index_};
    }
    // Moves on by count samples, fewer than Ahead() holds: as many calls of Next() would.
    void Advance(ULONG count) noexcept { index_ += count; }

private:
    static constexpr ULONG BlockSize = 1024;

    bool Buffered() const noexcept { return index_ < count_; }
    void EmptyBuffer() noexcept { index_ = count_ = 0; }
    LONG SourcePosition() const;
    LONG UnbufferedPosition() const;
    bool Fill();

    ComPtr<IEnumFloatEx> source_;
    ComPtr<ICalcEnum> calculation_;
    std::array<float, BlockSize> buffer_{};
    LONG base_tick_ = 0;
    ULONG index_ = 0;
    ULONG count_ = 0;
    // Where the cursor stands once finished.
    LONG stopped_at_ = EndTick;
};

}  // namespace EEH3
