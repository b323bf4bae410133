#pragma once

#include "simulator/beat_simulator.h"
#include "simulator/beat_truth.h"

#include <span>

namespace simulator::testing {

// Short runs keep the tests fast; the defaults describe a mouse at 600 bpm sampled at 1 kHz.
inline SimulationOptions short_run(double duration = 1.5)
{
    SimulationOptions options;
    options.duration = duration;
    return options;
}

// One beat's samples of a channel.
inline std::span<const float> beat_samples(const std::vector<float>& channel, const ModelBeat& beat)
{
    return std::span<const float>(channel).subspan(static_cast<std::size_t>(beat.onset_tick),
                                                   static_cast<std::size_t>(beat.end_tick - beat.onset_tick));
}

}  // namespace simulator::testing
