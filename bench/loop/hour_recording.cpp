/*
 * Builds the hour by cutting a 20-second simulation into its beats and laying them end to end in
 * two parallel vectors, then trims both and hands them to a host document kept per heart rate.
 */
#include "bench/loop/hour_recording.h"

#include "simulator/beat_simulator.h"

#include <map>
#include <memory>
#include <vector>

namespace bench {

std::shared_ptr<kymora::Document> HourAt(std::int64_t heartRate)
{
    static std::map<std::int64_t, std::shared_ptr<kymora::Document>> hours;
    // A rate asked for the first time gets an empty pointer here, filled later through this
    // reference.
    auto& hour = hours[heartRate];
    if (hour)
        return hour;
    simulator::SimulationOptions options;
    options.heart_rate = static_cast<double>(heartRate);
    options.duration = 20.0;
    const simulator::Simulation simulation = simulator::simulate(options);
    std::vector<float> p, v;
    const auto& c = simulation.recorded;
    while (p.size() < HourTicks)
        for (const simulator::ModelBeat& beat : simulation.beats) {
            p.insert(p.end(), c.pressure.begin() + beat.onset_tick, c.pressure.begin() + beat.end_tick);
            v.insert(v.end(), c.volume.begin() + beat.onset_tick, c.volume.begin() + beat.end_tick);
        }
    // Whole beats can overshoot the hour, so the last one may be cut short.
    p.resize(HourTicks);
    v.resize(HourTicks);
    hour = std::make_shared<kymora::Document>();
    hour->add_channel(L"Pressure", L"mmHg");
    hour->add_channel(L"Volume", L"uL");
    hour->add_record(0.0, 0.001);
    hour->append_samples(0, 0, p);
    hour->append_samples(0, 1, v);
    return hour;
}

}  // namespace bench
