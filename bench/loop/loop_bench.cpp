// One hour of pressure and volume at 1 kHz, cut into cycles at the simulator's end-diastolic
// ticks, analysed loop by loop as the loop analyzer does (each cycle copied into its two
// buffers, then computed), against one plain pass that reads every sample once. The first
// argument is the heart rate: 60 bpm gives 3,600 loops an hour, 416 bpm about 25,000. The second
// is the end-systole method: 0 the P/V ratio, 1 the isovolumic sine model (two host filter
// evaluations and a bounded fit per loop).

#include "analysis/loop_haemodynamics.h"

#include "simulator/beat_simulator.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace {

constexpr std::size_t HourTicks = 3600 * 1000;

struct Hour {
    std::vector<float> pressure;
    std::vector<float> volume;
    std::vector<std::int32_t> cycleStarts;  // the last one ends the last cycle
};

// A short simulation's beats repeated until they fill an hour.
const Hour& HourAt(std::int64_t heartRate)
{
    static std::map<std::int64_t, Hour> hours;
    Hour& hour = hours[heartRate];
    if (!hour.pressure.empty())
        return hour;
    simulator::SimulationOptions options;
    options.heart_rate = static_cast<double>(heartRate);
    options.duration = 20.0;
    const simulator::Simulation simulation = simulator::simulate(options);
    hour.cycleStarts.push_back(0);
    while (hour.pressure.size() < HourTicks) {
        for (const simulator::ModelBeat& beat : simulation.beats) {
            const auto& c = simulation.recorded;
            hour.pressure.insert(hour.pressure.end(), c.pressure.begin() + beat.onset_tick,
                                 c.pressure.begin() + beat.end_tick);
            hour.volume.insert(hour.volume.end(), c.volume.begin() + beat.onset_tick,
                               c.volume.begin() + beat.end_tick);
            hour.cycleStarts.push_back(static_cast<std::int32_t>(hour.pressure.size()));
            if (hour.pressure.size() >= HourTicks)
                break;
        }
    }
    return hour;
}

void PerLoop(benchmark::State& state)
{
    const Hour& hour = HourAt(state.range(0));
    Tavrin::LoopAnalysisParams params;
    params.tauType = 1;
    params.endSystolicDetectionMode = static_cast<std::int32_t>(state.range(1));
    const Tavrin::HostDerivativeFilter filter;
    std::deque<float> p, v;
    Tavrin::TavrinEvent loop;
    std::memset(&loop, 0, sizeof loop);
    const std::size_t loops = hour.cycleStarts.size() - 1;
    double check = 0.0;
    for (auto _ : state) {
        for (std::size_t c = 0; c < loops; ++c) {
            const std::int32_t s = hour.cycleStarts[c];
            const std::int32_t e = hour.cycleStarts[c + 1];
            p.resize(static_cast<std::size_t>(e - s));
            v.resize(static_cast<std::size_t>(e - s));
            std::copy(hour.pressure.begin() + s, hour.pressure.begin() + e, p.begin());
            std::copy(hour.volume.begin() + s, hour.volume.begin() + e, v.begin());
            loop.tick = s;
            loop.beatStartTick = s;
            Tavrin::ComputeLoopHaemodynamics(
                Tavrin::LoopCycle{p, v, static_cast<double>(s), static_cast<double>(e), 0.001},
                params, loop, filter);
            check += loop.sw;
        }
    }
    benchmark::DoNotOptimize(check);
    state.counters["loops"] = static_cast<double>(loops);
    state.counters["loops/s"] = benchmark::Counter(static_cast<double>(loops) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(PerLoop)
    ->ArgsProduct({{60, 416}, {0, 1}})
    ->ArgNames({"bpm", "es"})
    ->Unit(benchmark::kMillisecond);

// Both channels read once: the floor that the analysis is measured against.
void ReadOnce(benchmark::State& state)
{
    const Hour& hour = HourAt(60);
    for (auto _ : state) {
        double sum = 0.0;
        for (std::size_t k = 0; k < HourTicks; ++k)
            sum += static_cast<double>(hour.pressure[k]) * hour.volume[k];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ReadOnce)->Unit(benchmark::kMillisecond);

}  // namespace
