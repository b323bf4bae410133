#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace Tavrin {

// Where the smoothed pressure derivatives of one cycle come from.
class DerivativeFilter {
public:
    virtual ~DerivativeFilter() = default;
    // output[i] = the derivative of the given order at input[i], smoothed over an odd window of
    // samples, per second to that order. False when no derivative can be formed.
    virtual bool Derive(const std::deque<float>& input, std::int32_t window, std::int32_t order,
                        double sampleInterval, std::vector<float>& output) const = 0;
};

// The host's filter calculation.
class HostDerivativeFilter final : public DerivativeFilter {
public:
    bool Derive(const std::deque<float>& input, std::int32_t window, std::int32_t order,
                double sampleInterval, std::vector<float>& output) const override;
};

}  // namespace Tavrin
