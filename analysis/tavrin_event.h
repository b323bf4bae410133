#pragma once

// One analysed pressure-volume loop as the loop analyzer emits it: 280 bytes, stored and
// exchanged with the host as they lie, so every offset is fixed.

#include "foundation/marker_nan.h"

#include <cstddef>
#include <cstdint>

namespace Tavrin {

// A per-loop value that could not be computed.
inline constexpr double UnsetValue = InvalidNaN;

// Record states.
inline constexpr std::int32_t LoopIncluded = 0;
inline constexpr std::int32_t LoopExcluded = 1;
// The last event of a record: it starts no loop and carries no values.
inline constexpr std::int32_t LoopTerminal = 2;

// Per-beat parameter identifiers run from 1 to this.
inline constexpr std::int32_t LastLoopParameter = 31;

struct TavrinEvent {
    // The head every event record starts with: end-diastole of the cycle start.
    std::int32_t tick;
    float fraction;
    double value;  // a copy of ped

    std::int32_t beatStartTick;
    std::int32_t endSystolicTick;
    std::int32_t state;
    std::uint8_t unused28[4];

    double sv;
    double vmax;
    double vmin;
    double pmax;
    double pmin;
    double pmean;
    double unused80;
    double ved;
    double ped;
    double sw;
    double ves;
    double pes;
    double hr;  // beats per minute
    double powMax;
    double ef;  // per cent
    double dpdtMax;
    double dpdtMin;
    double dvdtMax;
    double dvdtMin;
    double vAtDpdtMax;
    double vAtDpdtMin;
    double pAtDvdtMax;
    double pAtDpdtMax;
    double tau;  // milliseconds
    double esvAvg;
    double edvAvg;

    // Sample indices within the cycle.
    std::int32_t dpdtMaxIndex;  // -1 when none
    std::int32_t pminIndex;
    std::int32_t pmaxIndex;
    std::int32_t edIndex;  // end-diastole: 0, the cycle starts there
    std::int32_t endSystolicIndex;
    std::int32_t endTick;  // beat-start tick + sample count

    double piso;
    double espvr;

    // The value of parameter `id` (1 to 31) and the units it scales with: pressure, volume,
    // and for the ratios to volume the third flag. Any flag pointer may be null. A terminal
    // record answers the unset value; ids outside 1-31 and 26-28 (not held here) answer 0.
    double GetParameter(std::int32_t id, bool* pressureFlag, bool* volumeFlag,
                        bool* perVolumeFlag) const;
};

static_assert(sizeof(TavrinEvent) == 280);
static_assert(offsetof(TavrinEvent, tick) == 0);
static_assert(offsetof(TavrinEvent, fraction) == 4);
static_assert(offsetof(TavrinEvent, value) == 8);
static_assert(offsetof(TavrinEvent, beatStartTick) == 16);
static_assert(offsetof(TavrinEvent, endSystolicTick) == 20);
static_assert(offsetof(TavrinEvent, state) == 24);
static_assert(offsetof(TavrinEvent, unused28) == 28);
static_assert(offsetof(TavrinEvent, sv) == 32);
static_assert(offsetof(TavrinEvent, vmax) == 40);
static_assert(offsetof(TavrinEvent, vmin) == 48);
static_assert(offsetof(TavrinEvent, pmax) == 56);
static_assert(offsetof(TavrinEvent, pmin) == 64);
static_assert(offsetof(TavrinEvent, pmean) == 72);
static_assert(offsetof(TavrinEvent, unused80) == 80);
static_assert(offsetof(TavrinEvent, ved) == 88);
static_assert(offsetof(TavrinEvent, ped) == 96);
static_assert(offsetof(TavrinEvent, sw) == 104);
static_assert(offsetof(TavrinEvent, ves) == 112);
static_assert(offsetof(TavrinEvent, pes) == 120);
static_assert(offsetof(TavrinEvent, hr) == 128);
static_assert(offsetof(TavrinEvent, powMax) == 136);
static_assert(offsetof(TavrinEvent, ef) == 144);
static_assert(offsetof(TavrinEvent, dpdtMax) == 152);
static_assert(offsetof(TavrinEvent, dpdtMin) == 160);
static_assert(offsetof(TavrinEvent, dvdtMax) == 168);
static_assert(offsetof(TavrinEvent, dvdtMin) == 176);
static_assert(offsetof(TavrinEvent, vAtDpdtMax) == 184);
static_assert(offsetof(TavrinEvent, vAtDpdtMin) == 192);
static_assert(offsetof(TavrinEvent, pAtDvdtMax) == 200);
static_assert(offsetof(TavrinEvent, pAtDpdtMax) == 208);
static_assert(offsetof(TavrinEvent, tau) == 216);
static_assert(offsetof(TavrinEvent, esvAvg) == 224);
static_assert(offsetof(TavrinEvent, edvAvg) == 232);
static_assert(offsetof(TavrinEvent, dpdtMaxIndex) == 240);
static_assert(offsetof(TavrinEvent, pminIndex) == 244);
static_assert(offsetof(TavrinEvent, pmaxIndex) == 248);
static_assert(offsetof(TavrinEvent, edIndex) == 252);
static_assert(offsetof(TavrinEvent, endSystolicIndex) == 256);
static_assert(offsetof(TavrinEvent, endTick) == 260);
static_assert(offsetof(TavrinEvent, piso) == 264);
static_assert(offsetof(TavrinEvent, espvr) == 272);

}  // namespace Tavrin
