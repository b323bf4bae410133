#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kymora::calc {

// Savitzky–Golay smoothing differentiator of polynomial order 2: the value (order 0) or the
// derivative of order 1 or 2, per second^order, of the quadratic fitted by least squares to an
// odd window of samples, taken at the window's centre. Exact for polynomials up to order 2.
class SavitzkyGolay {
public:
    // A window below 3 acts as 3. Throws std::invalid_argument for an even window, a
    // derivative other than 0, 1 or 2, or a tick period that is not positive and finite.
    SavitzkyGolay(std::int32_t window, std::int32_t derivative, double tick_period);

    std::int32_t window() const noexcept { return static_cast<std::int32_t>(weights_.size()); }
    std::int32_t half_window() const noexcept { return window() / 2; }

    // out[j] is the derivative centred on in[j + half_window()]; `in` holds
    // out.size() + window() - 1 samples.
    void apply(std::span<const float> in, std::span<float> out) const;

private:
    std::vector<double> weights_;
};

}  // namespace kymora::calc
