#include "kymora/calc/builtins/savitzky_golay.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace kymora::calc {

SavitzkyGolay::SavitzkyGolay(std::int32_t window, std::int32_t derivative, double tick_period)
{
    if (window < 3)
        window = 3;
    if (window % 2 == 0)
        throw std::invalid_argument("derivative filter: window " + std::to_string(window) +
                                    " is not odd");
    if (derivative < 0 || derivative > 2)
        throw std::invalid_argument("derivative filter: derivative order " +
                                    std::to_string(derivative) + " is not 0, 1 or 2");
    if (!(tick_period > 0.0) || !std::isfinite(tick_period))
        throw std::invalid_argument("derivative filter: the tick period is not positive");

    // Over offsets k = -m..m the polynomials 1, k and k² - s2/n are orthogonal, so the
    // fitted value at the centre is Σy/n - (s2/n)·Σ(k² - s2/n)·y / Σ(k² - s2/n)², the fitted
    // slope Σk·y / s2 and the fitted curvature 2·Σ(k² - s2/n)·y / Σ(k² - s2/n)².
    const double m = window / 2;
    const double n = window;
    const double s2 = m * (m + 1) * (2 * m + 1) / 3;
    const double s4 = m * (m + 1) * (2 * m + 1) * (3 * m * m + 3 * m - 1) / 15;
    weights_.resize(static_cast<std::size_t>(window));
    for (std::int32_t i = 0; i < window; ++i) {
        const double k = i - m;
        const double curvature = (k * k - s2 / n) / (s4 - s2 * s2 / n);
        weights_[static_cast<std::size_t>(i)] =
            derivative == 0   ? 1 / n - s2 / n * curvature
            : derivative == 1 ? k / (s2 * tick_period)
                              : 2 * curvature / (tick_period * tick_period);
    }
}

void SavitzkyGolay::apply(std::span<const float> in, std::span<float> out) const
{
    for (std::size_t j = 0; j < out.size(); ++j) {
        double sum = 0.0;
        for (std::size_t i = 0; i < weights_.size(); ++i)
            sum += weights_[i] * in[j + i];
        out[j] = static_cast<float>(sum);
    }
}

}  // namespace kymora::calc
