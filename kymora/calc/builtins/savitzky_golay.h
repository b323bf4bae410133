#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace kymora::calc {

// Samples of a record held from tick `first` on; ticks before 0, and from `end` on once the
// record's end is known, read the edge samples.
struct HeldSamples {
    std::span<const float> values;
    std::int64_t first = 0;
    std::optional<std::int64_t> end;

    float at(std::int64_t tick) const;
};

// Savitzky–Golay smoothing differentiator of polynomial order 2: the value (order 0) or the
// derivative of order 1 or 2, per second^order, of the quadratic fitted by least squares to an
// odd window of samples, taken at the window's centre. Exact for polynomials up to order 2.
//
// It keeps the window's sums of k^p·y (offsets k = -m..m, p = 0, 1, 2) and moves them a tick at
// a time, so its cost follows the samples, not the window. The sums are made afresh at every
// centre that is a multiple of the window: the rounding stays that of a direct sum, and an
// output depends only on its centre and the samples, never on how the reads were split.
class SavitzkyGolay {
public:
    // The sums of the window centred on `centre`.
    struct Sums {
        std::int64_t centre = 0;
        double s0 = 0, s1 = 0, s2 = 0;
    };

    // A window below 3 acts as 3. Throws std::invalid_argument for an even window, a
    // derivative other than 0, 1 or 2, or a tick period that is not positive and finite.
    SavitzkyGolay(std::int32_t window, std::int32_t derivative, double tick_period);

    std::int32_t window() const noexcept { return window_; }
    std::int32_t half_window() const noexcept { return window_ / 2; }

    // Where the sums for an output centred on `centre` (not negative) start from: the centre of
    // `running` when it lies just before, else the multiple of the window at or before it.
    std::int64_t start(std::int64_t centre, const std::optional<Sums>& running) const noexcept;

    // out[j] is centred on tick centre + j (not negative). `samples` holds every tick the
    // windows reach from start(centre, running) - half_window() on, within the record; `running`
    // carries the sums from one call to the next.
    void apply(const HeldSamples& samples, std::int64_t centre, std::span<float> out,
               std::optional<Sums>& running) const;

private:
    Sums fresh(const HeldSamples& samples, std::int64_t centre) const;
    // Moves the sums on by a tick.
    void next(const HeldSamples& samples, Sums& sums) const;
    float output(const Sums& sums) const;

    std::int32_t window_;
    std::int32_t derivative_;
    // What multiplies s0 and s2 in the output (d = 0, 2), or s1 (d = 1).
    double by_s0_ = 0, by_s1_ = 0, by_s2_ = 0;
};

}  // namespace kymora::calc
