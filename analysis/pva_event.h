#pragma once

// The pressure-volume area of one loop as the area calculation emits it: 48 bytes, exchanged
// with the host as they lie.

#include <cstddef>
#include <cstdint>

namespace Tavrin {

struct PVAEvent {
    // The loop record's head.
    std::int32_t tick;
    float fraction;
    double value;

    double pe;  // PVA - SW; the unset value when not computed
    std::uint8_t reserved24[8];
    double pva;  // the unset value when not computed
    double sw;

    // Id 26 the area and 27 the potential energy, both scaling with pressure and volume; 28 the
    // stroke work over the area, without unit; any other id 0. A record whose area is unset
    // answers it for every id, without flags. Either flag pointer may be null.
    double GetParameter(std::int32_t id, bool* pressureFlag, bool* volumeFlag) const;
};

static_assert(sizeof(PVAEvent) == 48);
static_assert(offsetof(PVAEvent, pe) == 16);
static_assert(offsetof(PVAEvent, pva) == 32);
static_assert(offsetof(PVAEvent, sw) == 40);

}  // namespace Tavrin
