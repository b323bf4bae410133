/*
 * Yields floats and bounded indexes from shared state: the running seed, the last output and a
 * 32-entry table. Next fills the table on the first draw, or for a seed that is not positive, and
 * calls Advance for each new value. NextIndex scales one Next draw, so both consume the same
 * sequence.
 */
#include "selftest/routines/random_generator.h"

#include <algorithm>

namespace stdtests {
namespace {

constexpr std::int64_t Multiplier = 16807;
constexpr std::int64_t Modulus = 2147483647;
constexpr std::int64_t Quotient = 127773;   // Modulus / Multiplier
constexpr std::int64_t Remainder = 2836;    // Modulus % Multiplier
// Comes to 67108864, so the largest last_, 2147483646, selects slot 31 and no draw indexes past
// the table.
constexpr std::int64_t Divisor = 1 + (Modulus - 1) / 32;
constexpr double Scale = 1.0 / Modulus;
constexpr double Largest = 1.0 - 1.2e-7;

}  // namespace

void RandomGenerator::Advance()
{
    // Schrage's method: the product modulo 2^31 - 1 without overflow.
    const std::int64_t seed = seed_;
    const std::int64_t k = seed / Quotient;
    std::int64_t next = Multiplier * (seed - k * Quotient) - Remainder * k;
    if (next < 0) next += Modulus;
    seed_ = static_cast<std::int32_t>(next);
}

float RandomGenerator::Next()
{
    if (seed_ <= 0 || last_ == 0) {
        // In 64 bits: the seed -2^31 has no positive counterpart in 32.
        const std::int64_t start = std::max<std::int64_t>(1, -std::int64_t{seed_});
        // A multiple of the modulus becomes 1, because Advance maps zero to zero and would stay
        // there.
        seed_ = static_cast<std::int32_t>(start % Modulus == 0 ? 1 : start % Modulus);
        for (int j = TableSize + 7; j >= 0; --j) {
            Advance();
            if (j < TableSize) table_[static_cast<std::size_t>(j)] = seed_;
        }
        last_ = table_[0];
    }
    Advance();
    const auto j = static_cast<std::size_t>(last_ / Divisor);
    last_ = table_[j];
    table_[j] = seed_;
    const float value = static_cast<float>(Scale * last_);
    return value > Largest ? static_cast<float>(Largest) : value;
}

std::int32_t RandomGenerator::NextIndex(std::int32_t n)
{
    return Truncate(static_cast<double>(Next()) * ((n - 1) + 0.999999999));
}

}  // namespace stdtests
