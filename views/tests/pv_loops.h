#pragma once

// Loop records made by hand for the Loop View's tests: end-diastolic and end-systolic points as
// given, the other values of the event host's loop.

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/tavrin_event.h"
#include "document/loopdata/tests/event_host.h"

namespace views_tests {

// A loop of the tick with its end-diastolic and end-systolic points; its volume and pressure
// ranges span them.
inline Tavrin::TavrinEvent PVLoop(std::int32_t tick, double ved, double ped, double ves, double pes,
                                  std::int32_t state = Tavrin::LoopIncluded)
{
    Tavrin::TavrinEvent event = loopdata_tests::Loop(tick, state, 1.0);
    event.beatStartTick = tick;
    event.endTick = tick + 100;
    event.ved = ved;
    event.ped = ped;
    event.ves = ves;
    event.pes = pes;
    event.vmin = ves;
    event.pmin = ped;
    event.pmax = pes + 10;
    event.vmax = ved;
    return event;
}

// End-systole on Pes = 2.5 (Ves - 10), end-diastole 40 µL further on Ped = 0.5 exp(0.05 Ved),
// ticks 100 apart after `tick`.
inline std::vector<Tavrin::TavrinEvent> OnTheRelations(const std::vector<double>& volumes, std::int32_t tick = 0)
{
    std::vector<Tavrin::TavrinEvent> loops;
    for (const double ves : volumes) {
        const double ved = ves + 40;
        loops.push_back(PVLoop(tick += 100, ved, 0.5 * std::exp(0.05 * ved), ves, 2.5 * (ves - 10)));
    }
    return loops;
}

}  // namespace views_tests
