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
      frontier_(-half_)
{
}

float PeakDetector::raw_at(std::int32_t tick) const noexcept
{
    const auto size = static_cast<std::int32_t>(ring_.size());
    if (tick < 0 || tick >= raw_count_ || tick < raw_count_ - size)
        return absent;
    return ring_[static_cast<std::size_t>(tick % size)];
}

void PeakDetector::push(float sample, std::vector<PeakEvent>& out)
{
    const std::int32_t tick = raw_count_;
    ring_[static_cast<std::size_t>(tick % static_cast<std::int32_t>(ring_.size()))] = sample;
    ++raw_count_;

    // Slide the averaging window [s - half, s - half + width - 1] of smoothed tick s = tick - half.
    const std::int32_t centre = tick - half_;
    if (const float entering = raw_at(centre - half_ + width_ - 1); !std::isnan(entering)) {
        window_sum_ += entering;
        ++window_valid_;
    }
    if (const float leaving = raw_at(centre - half_ - 1); !std::isnan(leaving)) {
        window_sum_ -= leaving;
        --window_valid_;
    }

    // The raw maximum over [s - half, s + half]: the earliest of equal values stays in front.
    if (!std::isnan(sample)) {
        while (!window_max_.empty() && raw_at(window_max_.back()) < sample)
            window_max_.pop_back();
        window_max_.push_back(tick);
    }
    while (!window_max_.empty() && window_max_.front() < centre - half_)
        window_max_.pop_front();

    if (centre >= 0) {
        const double value = window_valid_ > 0 ? window_sum_ / window_valid_
                                               : std::numeric_limits<double>::quiet_NaN();
        smoothed(centre, value, out);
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

void PeakDetector::smoothed(std::int32_t tick, double value, std::vector<PeakEvent>& out)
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
                high_mark_ = {window_max_.front(), raw_at(window_max_.front())};
            }
        } else if (value > high_) {
            high_ = value;
            high_tick_ = tick;
            high_mark_ = {window_max_.front(), raw_at(window_max_.front())};
        } else if (high_ > value && high_ - value >= height_) {
            confirm(high_mark_, out);
            phase_ = Phase::seeking_rise;
            low_ = value;
        }
    }
    // A later peak is marked no earlier than half a window before its smoothed tick.
    release_final((phase_ == Phase::seeking_fall ? high_tick_ : tick + 1) - half_, out);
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
