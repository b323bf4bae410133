#include "kymora/calc/builtins/savitzky_golay.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace kymora::calc {

namespace {

// Σk and Σk² for k = a..b, exactly: offsets within a window of at most about a million keep
// them inside 64 bits (the polynomials hold for negative bounds too).
std::int64_t sum_k(std::int64_t a, std::int64_t b)
{
    return b * (b + 1) / 2 - (a - 1) * a / 2;
}

std::int64_t sum_k2(std::int64_t a, std::int64_t b)
{
    return b * (b + 1) * (2 * b + 1) / 6 - (a - 1) * a * (2 * a - 1) / 6;
}

}  // namespace

float HeldSamples::at(std::int64_t tick) const
{
    tick = std::max<std::int64_t>(tick, 0);
    if (end)
        tick = std::min(tick, *end - 1);
    return values[static_cast<std::size_t>(tick - first)];
}

SavitzkyGolay::SavitzkyGolay(std::int32_t window, std::int32_t derivative, double tick_period)
    : window_(std::max(window, 3)), derivative_(derivative)
{
    if (window_ % 2 == 0)
        throw std::invalid_argument("derivative filter: window " + std::to_string(window) +
                                    " is not odd");
    if (derivative < 0 || derivative > 2)
        throw std::invalid_argument("derivative filter: derivative order " +
                                    std::to_string(derivative) + " is not 0, 1 or 2");
    if (!(tick_period > 0.0) || !std::isfinite(tick_period))
        throw std::invalid_argument("derivative filter: the tick period is not positive");

    // Over offsets k = -m..m (n = 2m + 1 of them) the polynomials 1, k and k² - s2/n are
    // orthogonal, so the fitted value at the centre is Σy/n - (s2/n)·Σ(k² - s2/n)·y / D, the
    // fitted slope Σk·y / s2 and the fitted curvature 2·Σ(k² - s2/n)·y / D, with s2 = Σk² =
    // n(n² - 1)/12 and D = Σ(k² - s2/n)² = n(n² - 1)(n² - 4)/180.
    const double n = window_;
    const double mean_k2 = (n * n - 1) / 12;
    const double d = n * (n * n - 1) * (n * n - 4) / 180;
    switch (derivative) {
    case 0:
        by_s0_ = 1 / n + mean_k2 * mean_k2 / d;
        by_s2_ = -mean_k2 / d;
        break;
    case 1:
        by_s1_ = 1 / (n * mean_k2 * tick_period);
        break;
    default:
        by_s2_ = 2 / (d * tick_period * tick_period);
        by_s0_ = -mean_k2 * by_s2_;
    }
}

std::int64_t SavitzkyGolay::start(std::int64_t centre, const std::optional<Sums>& running) const noexcept
{
    if (running && (running->centre == centre || running->centre == centre - 1))
        return running->centre;
    return centre - centre % window_;
}

SavitzkyGolay::Sums SavitzkyGolay::fresh(const HeldSamples& samples, std::int64_t centre) const
{
    const std::int64_t m = half_window();
    Sums sums{centre};
    // The offsets beyond the record's ends see one edge sample each: their sums in closed form.
    const auto edge = [&](float y, std::int64_t a, std::int64_t b) {
        sums.s0 += static_cast<double>(b - a + 1) * y;
        sums.s1 += static_cast<double>(sum_k(a, b)) * y;
        sums.s2 += static_cast<double>(sum_k2(a, b)) * y;
    };
    std::int64_t low = centre - m;
    std::int64_t high = centre + m;
    if (low < 0) {
        edge(samples.at(0), -m, -centre - 1);
        low = 0;
    }
    if (samples.end && high >= *samples.end) {
        edge(samples.at(*samples.end - 1), *samples.end - centre, m);
        high = *samples.end - 1;
    }
    for (std::int64_t tick = low; tick <= high; ++tick) {
        const double y = samples.values[static_cast<std::size_t>(tick - samples.first)];
        const auto k = static_cast<double>(tick - centre);
        sums.s0 += y;
        sums.s1 += k * y;
        sums.s2 += k * k * y;
    }
    return sums;
}

void SavitzkyGolay::next(const HeldSamples& samples, Sums& sums) const
{
    const std::int64_t m = half_window();
    const double leaving = samples.at(sums.centre - m);
    const double entering = samples.at(sums.centre + m + 1);
    // Over offsets k from the old centre the new window's sums are t_p = s_p - (-m)^p·leaving +
    // (m + 1)^p·entering; from the new centre Σ(k - 1)·y = t1 - t0 and Σ(k - 1)²·y = t2 - 2·t1 + t0.
    // Each sum is carried on by one addition, the step's own terms formed beside it.
    const auto before = static_cast<double>(m);
    const auto after = static_cast<double>(m + 1);
    const double k_step = before * leaving + after * entering;
    const double t0 = sums.s0 + (entering - leaving);
    const double t1 = sums.s1 + k_step;
    const double k2_step = after * after * entering - before * before * leaving;
    sums.centre += 1;
    sums.s0 = t0;
    sums.s1 += k_step - t0;
    sums.s2 += (k2_step + t0) - 2 * t1;
}

float SavitzkyGolay::output(const Sums& sums) const
{
    if (derivative_ == 1)
        return static_cast<float>(by_s1_ * sums.s1);
    return static_cast<float>(by_s0_ * sums.s0 + by_s2_ * sums.s2);
}

void SavitzkyGolay::apply(const HeldSamples& samples, std::int64_t centre, std::span<float> out,
                          std::optional<Sums>& running) const
{
    if (out.empty())
        return;
    // Where each centre lies past the last multiple of the window, kept without a division.
    std::int64_t phase = centre % window_;
    Sums sums;
    if (running && running->centre == centre) {
        sums = *running;
    } else if (running && running->centre == centre - 1 && phase != 0) {
        sums = *running;
        next(samples, sums);
    } else {
        sums = fresh(samples, centre - phase);
        while (sums.centre < centre)
            next(samples, sums);
    }
    out[0] = output(sums);
    for (std::size_t j = 1; j < out.size(); ++j) {
        if (++phase == window_) {
            phase = 0;
            sums = fresh(samples, sums.centre + 1);
        } else {
            next(samples, sums);
        }
        out[j] = output(sums);
    }
    running = sums;
}

}  // namespace kymora::calc
