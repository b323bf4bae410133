// The host's cyclic peak detector and derivative filter over one hour of a 1 kHz channel, as
// the engine runs them: the channel read from its record in blocks, events and samples pulled
// the way callers pull them.

#include "kymora/calc/calc_document.h"
#include "kymora/document.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// 3,600 seconds of 1,000 samples, 3.6 million in all. The 0.001 s step given to add_record and
// used in the sine's phase has to match this rate for the channel to stay an hour long.
constexpr std::size_t samples = 3600 * 1000;

// A pressure-like channel: 6 beats a second between about 5 and 115 mmHg, with noise.
kymora::Document& hour_of_pressure()
{
    // Built on the first call and shared by the benchmarks below, which call this before their
    // timed loops, so its making is not measured. The fixed seed repeats the same noise from run
    // to run.
    static kymora::Document document = [] {
        kymora::Document made;
        made.add_channel(L"Pressure", L"mmHg");
        made.add_record(0.0, 0.001);
        std::mt19937 random(1);
        std::normal_distribution<float> noise(0.0f, 0.5f);
        std::vector<float> pressure(samples);
        for (std::size_t i = 0; i < samples; ++i) {
            const double phase = 2.0 * std::numbers::pi * 6.0 * static_cast<double>(i) * 0.001;
            pressure[i] = static_cast<float>(60.0 + 55.0 * std::sin(phase)) + noise(random);
        }
        made.append_samples(0, 0, pressure);
        return made;
    }();
    return document;
}

void PeakDetection(benchmark::State& state, const wchar_t* expression)
{
    kymora::calc::CalcDocument engine(hour_of_pressure());
    // Binding is done once, outside the timing; each iteration opens a new stream on the plan and
    // so reads the record from its start.
    const auto plan = engine.bind(expression).plan;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto stream = engine.open(*plan, 0);
        IEnumEventEx* events = nullptr;
        stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(&events));
        unsigned char buffer[16 * 256];
        // Reset for each pass, so the counter reports the events of one pass and not a sum over
        // the iterations.
        found = 0;
        ULONG count = 0;
        LONG position = 0;
        while (events->Next(sizeof buffer, CalcEndTick, buffer, &count, &position) == S_OK)
            found += count;
        // The call that ends the loop can still deliver events in a partly filled buffer, and the
        // loop body has not counted those.
        found += count;
        events->Release();
    }
    state.counters["events"] = static_cast<double>(found);
    // The rate is in samples covered per second, not in events found.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples));
}
BENCHMARK_CAPTURE(PeakDetection, height20, L"CMPeakDet(ch1, 20, 0)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakDetection, width120, L"CMPeakDet(ch1, 20, 0.05, 120)")->Unit(benchmark::kMillisecond);

void DerivativeFilter(benchmark::State& state)
{
    kymora::calc::CalcDocument engine(hour_of_pressure());
    // The two benchmark arguments become the second and third of the expression: Args({25, 1})
    // binds SGDeriv(ch1, 25, 1, 2).
    const std::wstring expression =
        L"SGDeriv(ch1, " + std::to_wstring(state.range(0)) + L", " + std::to_wstring(state.range(1)) + L", 2)";
    const auto plan = engine.bind(expression).plan;
    std::vector<float> block(128);
    for (auto _ : state) {
        const auto stream = engine.open(*plan, 0);
        IEnumFloatEx* values = nullptr;
        stream->QueryInterface(IID_IEnumFloatEx, reinterpret_cast<void**>(&values));
        ULONG fetched = 0;
        while (values->Next(128, block.data(), &fetched) == S_OK)
            benchmark::DoNotOptimize(block.data());
        values->Release();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples));
}
BENCHMARK(DerivativeFilter)->Args({5, 1})->Args({25, 1})->Args({101, 2})->Args({100001, 1})->Unit(benchmark::kMillisecond);

}  // namespace
