// The loop analyzer as the host runs it: one hour of pressure and volume at 1 kHz in a host
// document, end-diastole found by "PVEdpDet" on the host's peak detector, every loop with all
// its parameters (Glantz tau), read through the calculation engine; against both channels
// read once through the same engine. The argument is the heart rate: 60 bpm gives 3,600 loops
// an hour, 416 bpm about 25,000.

#include "analysis/calc_descriptors.h"
#include "analysis/calc_enum_class.h"
#include "analysis/detector_class_objects.h"
#include "analysis/loop_analyzer.h"

#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/document.h"
#include "simulator/beat_simulator.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t HourTicks = 3600 * 1000;

CalcEnums::CalcEnumNumericParamsClass<Tavrin::TavrinAnalyzerEnum>& AnalyzerClass()
{
    static CalcEnums::CalcEnumNumericParamsClass<Tavrin::TavrinAnalyzerEnum> object(Tavrin::TavrinAnalyzerDescriptor);
    return object;
}

// A short simulation's beats repeated until they fill an hour, as a one-record document.
kymora::Document& HourAt(std::int64_t heartRate)
{
    static std::map<std::int64_t, std::unique_ptr<kymora::Document>> hours;
    auto& hour = hours[heartRate];
    if (hour)
        return *hour;
    auto& registry = kymora::calc::CalcRegistry::instance();
    registry.register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());
    registry.register_class(Tavrin::TavrinAnalyzerGUID, static_cast<ICalcEnumClass2*>(&AnalyzerClass()));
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
    p.resize(HourTicks);
    v.resize(HourTicks);
    hour = std::make_unique<kymora::Document>();
    hour->add_channel(L"Pressure", L"mmHg");
    hour->add_channel(L"Volume", L"uL");
    hour->add_record(0.0, 0.001);
    hour->append_samples(0, 0, p);
    hour->append_samples(0, 1, v);
    return *hour;
}

// Every record the stream gives; returns how many.
std::size_t Drain(IUnknown* stream, std::vector<std::byte>& buffer)
{
    ComPtr<IEnumEventEx> events;
    stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
    std::size_t total = 0;
    for (;;) {
        ULONG count = 0;
        LONG position = 0;
        const HRESULT hr = events->Next(static_cast<ULONG>(buffer.size()), CalcEndTick, buffer.data(), &count, &position);
        total += count;
        if (hr != S_OK || count == 0)
            return total;
    }
}

void Analyzer(benchmark::State& state)
{
    kymora::Document& hour = HourAt(state.range(0));
    kymora::calc::CalcDocument engine(hour);
    const auto plan =
        engine.bind(L"TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20), 1, 0, -1, -1, -1, -1)").plan;
    std::vector<std::byte> buffer(sizeof(Tavrin::TavrinEvent) * 256);
    std::size_t loops = 0;
    for (auto _ : state) {
        const auto stream = engine.open(*plan, 0);
        loops = Drain(stream.Get(), buffer);
    }
    state.counters["loops"] = static_cast<double>(loops);
    state.counters["loops/s"] =
        benchmark::Counter(static_cast<double>(loops) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Analyzer)->Arg(60)->Arg(416)->ArgName("bpm")->Unit(benchmark::kMillisecond);

// Both channels read once through the engine: the floor the analysis is measured against.
void ReadOnce(benchmark::State& state)
{
    kymora::Document& hour = HourAt(60);
    kymora::calc::CalcDocument engine(hour);
    const auto p = engine.bind(L"ch1").plan;
    const auto v = engine.bind(L"ch2").plan;
    std::vector<float> buffer(4096);
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto* plan : {p.get(), v.get()}) {
            const auto stream = engine.open(*plan, 0);
            ComPtr<IEnumFloatEx> values;
            stream->QueryInterface(IID_IEnumFloatEx, reinterpret_cast<void**>(values.ReleaseAndGetAddressOf()));
            for (;;) {
                ULONG fetched = 0;
                values->Next(static_cast<ULONG>(buffer.size()), buffer.data(), &fetched);
                if (fetched == 0)
                    break;
                sum += buffer[0];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ReadOnce)->Unit(benchmark::kMillisecond);

}  // namespace
