/*
 * Hashes seed, record and tick into a float, with no state kept between calls.
 */
#include "kymora/calc/builtins/random_value.h"

namespace kymora::calc {

namespace {

// The SplitMix64 finaliser: every input bit affects every output bit.
std::uint64_t mix(std::uint64_t z) noexcept
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

float random_value(std::uint64_t seed, std::int32_t record, std::int32_t tick) noexcept
{
    // Casting through 32 unsigned bits matters: a sign-extended tick of -1 would overwrite the
    // record's half.
    const std::uint64_t position =
        (std::uint64_t{static_cast<std::uint32_t>(record)} << 32) | static_cast<std::uint32_t>(tick);
    const std::uint64_t bits = mix(seed ^ mix(position));
    // The largest result is 1 - 2^-24.
    return static_cast<float>(bits >> 40) * 0x1p-24f;
}

}  // namespace kymora::calc
