#pragma once

#include <bit>
#include <cstdint>

// Quiet NaNs with a meaning of their own; stored files hold them, so their bits are fixed.
namespace Tavrin {

// An empty field.
inline constexpr double NoValueNaN = std::bit_cast<double>(std::uint64_t{0x7FF8700000000000});
// A text that is not a number.
inline constexpr double InvalidNaN = std::bit_cast<double>(std::uint64_t{0x7FF8600000000000});

inline bool IsNoValueNaN(double value)
{
    return std::bit_cast<std::uint64_t>(value) == 0x7FF8700000000000;
}

inline bool IsInvalidNaN(double value)
{
    return std::bit_cast<std::uint64_t>(value) == 0x7FF8600000000000;
}

} // namespace Tavrin

namespace VSK {

// Exponent all ones and a mantissa that is not zero.
inline bool IsNaN(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits & 0x7FF0000000000000) == 0x7FF0000000000000 && (bits & 0x000FFFFFFFFFFFFF) != 0;
}

} // namespace VSK
