#pragma once

#include "kymora/calc/builtins/sliding_maximum.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kymora::calc {

// One detected peak: the tick of the raw sample that marks it and that sample's value.
struct PeakEvent {
    std::int32_t tick = 0;
    double value = 0.0;

    friend bool operator==(const PeakEvent&, const PeakEvent&) = default;
};

// Cyclic peak detection by hysteresis, fed one record's samples in order from tick 0.
//
// A maximum is a peak once the signal has risen at least `height` (and by more than nothing)
// from the lowest value since the previous peak, and has then fallen at least `height` below
// it. Of two peaks closer than `min_period_ticks` (or on the same tick) the higher is kept,
// the earlier on a tie. With `width` above 1 the hysteresis runs on a centred moving average
// of `width` samples, and the peak is marked at the largest raw sample within width / 2 of the
// smoothed maximum (the first of equal ones). NaN samples are skipped; a window with no
// valid sample gives no smoothed value.
//
// A peak is reported once no later sample can change it, so feeding a record in blocks gives
// the same events as one pass. The state is a plain value: copies are checkpoints to resume
// from.
class PeakDetector {
public:
    PeakDetector(double height, double min_period_ticks, std::int32_t width);

    // The tick the next pushed sample has.
    std::int32_t next_tick() const noexcept { return raw_count_; }

    // Feeds the sample of tick next_tick(); peaks that became final are appended to `out`.
    void push(float sample, std::vector<PeakEvent>& out);
    // Feeds the samples of the next ticks, as one push each.
    void push(std::span<const float> samples, std::vector<PeakEvent>& out);

    // The record has ended: reports what its last samples still held back.
    void finish(std::vector<PeakEvent>& out);

    // Every peak before this tick has been reported.
    std::int32_t settled_tick() const noexcept
    {
        return pending_ && pending_->tick < frontier_ ? pending_->tick : frontier_;
    }

private:
    enum class Phase { seeking_rise, seeking_fall };

    // `mark` is the raw maximum around the smoothed tick; only read when value is a number.
    void smoothed(std::int32_t tick, double value, const SlidingMaximum::Entry& mark,
                  std::vector<PeakEvent>& out);
    void confirm(const PeakEvent& peak, std::vector<PeakEvent>& out);
    void release_final(std::int32_t earliest_next_tick, std::vector<PeakEvent>& out);

    double height_;
    double min_period_ticks_;
    std::int32_t width_;
    std::int32_t half_;

    // The raw samples of the last 2 * half_ + 2 ticks, the next tick's at ring_[next_]; NaN
    // where absent (the slots of ticks before the record are never written).
    std::vector<float> ring_;
    std::size_t next_ = 0;
    std::int32_t raw_count_ = 0;
    double window_sum_ = 0.0;
    std::int32_t window_valid_ = 0;
    // The raw maximum over the window around the latest smoothed tick.
    SlidingMaximum window_max_;

    Phase phase_ = Phase::seeking_rise;
    double low_ = 0.0;
    bool have_low_ = false;
    double high_ = 0.0;
    std::int32_t high_tick_ = 0;
    PeakEvent high_mark_;
    std::optional<PeakEvent> pending_;
    // No peak still to come is marked before this tick.
    std::int32_t frontier_;
};

}  // namespace kymora::calc
