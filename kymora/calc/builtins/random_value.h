#pragma once

#include <cstdint>

namespace kymora::calc {

// The value of random() at a tick of a record: uniform in [0, 1), a pure function of the
// document's seed, the record and the tick, so that reading a tick again gives the same value.
// Its 24 bits are exact in a float.
float random_value(std::uint64_t seed, std::int32_t record, std::int32_t tick) noexcept;

}  // namespace kymora::calc
