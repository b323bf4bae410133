#include "kymora/calc/builtins/peak_detector.h"

#include <cmath>
#include <limits>

namespace kymora::calc {

namespace {
constexpr float absent = std::numeric_limits<float>::quiet_NaN();
}

PeakDetector::PeakDetector(double height, double min_period_ticks, std::int32_t width)
    : height_(height),
      min_period_ticks_(min_period_ticks),
      width_(width > 1 ? width : 1),
      half_(width_ / 2),
      ring_(static_cast<std::size_t>(2 * half_ + 2), absent),
      window_max_(ring_.size()),
      frontier_(-half_)
{
}

// Inlined into the sample loop, where a call per sample would cost as much as the step.
[[gnu::always_inline]] inline void PeakDetector::smoothed(std::int32_t tick, double value,
                                                          const SlidingMaximum::Entry& mark,
                                                          std::vector<PeakEvent>& out)
{
    if (!std::isnan(value)) {
        if (phase_ == Phase::seeking_rise) {
            if (!have_low_ || value < low_) {
                low_ = value;
                have_low_ = true;
            } else if (value > low_ && value - low_ >= height_) {
                phase_ = Phase::seeking_fall;
                high_ = value;
                high_tick_ = tick;
                high_mark_ = {mark.tick, mark.value};
            }
        } else if (value > high_) {
            high_ = value;
            high_tick_ = tick;
            high_mark_ = {mark.tick, mark.value};
        } else if (high_ > value && high_ - value >= height_) {
            confirm(high_mark_, out);
            phase_ = Phase::seeking_rise;
            low_ = value;
        }
    }
    // A later peak is marked no earlier than half a window before its smoothed tick.
    release_final((phase_ == Phase::seeking_fall ? high_tick_ : tick + 1) - half_, out);
}

void PeakDetector::push(float sample, std::vector<PeakEvent>& out)
{
    push(std::span<const float>(&sample, 1), out);
}

void PeakDetector::push(std::span<const float> samples, std::vector<PeakEvent>& out)
{
    // The window's sum is carried from sample to sample in a register rather than through
    // memory: the members are still written at every sample, so the state stays whole.
    const std::size_t size = ring_.size();
    const bool odd_width = width_ % 2 != 0;
    std::size_t slot = next_;
    std::int32_t tick = raw_count_;
    double sum = window_sum_;
    std::int32_t valid = window_valid_;
    for (const float sample : samples) {
        ring_[slot] = sample;
        const std::size_t before = slot == 0 ? size - 1 : slot - 1;
        slot = slot + 1 == size ? 0 : slot + 1;

        // Slide the averaging window [s - half, s - half + width - 1] of smoothed tick
        // s = tick - half: it takes in this tick (odd width) or the one before (even width),
        // and lets go of tick - 2 half - 1, the oldest the ring holds.
        const std::int32_t centre = tick - half_;
        if (const float entering = odd_width ? sample : ring_[before]; !std::isnan(entering)) {
            sum += entering;
            ++valid;
        }
        if (const float leaving = ring_[slot]; !std::isnan(leaving)) {
            sum -= leaving;
            --valid;
        }
        next_ = slot;
        raw_count_ = tick + 1;
        window_sum_ = sum;
        window_valid_ = valid;

        // The raw maximum over [s - half, s + half]; without smoothing the window is this
        // sample alone, and only a sample that is a number is ever asked for its maximum.
        if (half_ > 0) {
            if (!std::isnan(sample))
                window_max_.push(tick, sample);
            window_max_.drop_before(centre - half_);
        }

        if (centre >= 0) {
            // A division by 1 gives its dividend exactly.
            const double value = valid > 1    ? sum / valid
                                 : valid == 1 ? sum
                                              : std::numeric_limits<double>::quiet_NaN();
            smoothed(centre, value,
                     half_ > 0 ? window_max_.front() : SlidingMaximum::Entry{tick, sample}, out);
        }
        ++tick;
    }
}

void PeakDetector::finish(std::vector<PeakEvent>& out)
{
    // The last smoothed ticks average over what the record has.
    for (std::int32_t i = 0; i < half_; ++i)
        push(absent, out);
    if (pending_) {
        out.push_back(*pending_);
        pending_.reset();
    }
    frontier_ = std::numeric_limits<std::int32_t>::max();
}

void PeakDetector::confirm(const PeakEvent& peak, std::vector<PeakEvent>& out)
{
    if (pending_) {
        const double distance = double(peak.tick) - double(pending_->tick);
        if (distance <= 0.0 || distance < min_period_ticks_) {
            if (peak.value > pending_->value)
                pending_ = peak;
            return;
        }
        out.push_back(*pending_);
    }
    pending_ = peak;
}

void PeakDetector::release_final(std::int32_t earliest_next_tick, std::vector<PeakEvent>& out)
{
    frontier_ = earliest_next_tick;
    if (!pending_)
        return;
    const double distance = double(earliest_next_tick) - double(pending_->tick);
    if (distance > 0.0 && distance >= min_period_ticks_) {
        out.push_back(*pending_);
        pending_.reset();
    }
}

}  // namespace kymora::calc
