#pragma once

#include <compare>
#include <cstdint>

namespace kymora {

// A place in a document: a record and a tick in it. Either half may be `none`.
struct Position {
    static constexpr std::int32_t none = 0x7FFFFFFF;

    std::int32_t record = none;
    std::int32_t tick = none;

    bool is_set() const noexcept { return record != none && tick != none; }
    friend auto operator<=>(const Position&, const Position&) = default;
};

}  // namespace kymora
