#pragma once

// The routines' random generator: the Park-Miller minimal standard generator (multiplier 16807,
// modulus 2^31 - 1) with the Bays-Durham shuffle, as the published ran1.

#include <array>
#include <cstdint>

namespace stdtests {

class RandomGenerator {
public:
    // A seed that is not positive starts the generator afresh at its next draw.
    explicit RandomGenerator(std::int32_t seed) : seed_(seed) {}

    // In (0, 1), at most 0.99999988.
    float Next();
    // In 0 ... n - 1: the integer part of a draw times (n - 1) + 0.999999999.
    std::int32_t NextIndex(std::int32_t n);

    std::int32_t Seed() const { return seed_; }

private:
    static constexpr int TableSize = 32;

    void Advance();

    std::int32_t seed_;
    std::int32_t last_ = 0;
    std::array<std::int32_t, TableSize> table_{};
};

// The integer part of `draw` times `span` as the routines take it: toward zero, in 32 bits.
inline std::int32_t Truncate(double value) { return static_cast<std::int32_t>(value); }

}  // namespace stdtests
