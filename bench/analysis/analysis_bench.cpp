// One hour of one channel at 1 kHz, read for level crossings by the framework (through the
// host interfaces, as the engine reads it) and by a plain loop over the same samples. The
// argument is the distance between events in ticks: 1000 (one a second) shows the cost per
// sample, 10 the cost per event.

#include "level_crossing.h"
#include "memory_sources.h"

#include "platform/com/com_ptr.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::size_t HourTicks = 3600 * 1000;

// Zeros with a single 1 at each multiple of the period, tick 0 excluded, so each pulse is one rise
// through 0.5. A period of 1000 gives 3599 pulses, up to tick 3,599,000. The period must be at
// least 2: at 1 the pulses merge into one rise, and at 0 the loop would not end.
std::vector<float> Pulses(std::size_t period)
{
    std::vector<float> samples(HourTicks, 0.0f);
    for (std::size_t t = period; t < samples.size(); t += period)
        samples[t] = 1.0f;
    return samples;
}

// The samples and their source are made once, outside the timing. The calculation is created, set
// up and started anew in each iteration, so that cost is timed along with the reading.
void Framework(benchmark::State& state)
{
    const std::vector<float> samples = Pulses(static_cast<std::size_t>(state.range(0)));
    std::vector<VSKEventBase> buffer(256);
    std::size_t events = 0;
    ComPtr<IEnumFloatEx> source;
    source.Attach(tavrin_test::VectorFloatSource::Create(samples));
    for (auto _ : state) {
        ComPtr<ICalcEnum> calc;
        tavrin_test::LevelCrossingClass().CreateEnum(0, calc.ReleaseAndGetAddressOf());
        IVSKString* text = VSK::String(L"0\t0.5").GetInterface();
        calc->LoadSettings(text, nullptr);
        text->Release();
        LONG position = 0;
        LONG moved = 0;
        source->GetPosition(&position);
        // The source is shared by the iterations and stays where the last one left it. Skipping
        // back by its own position returns it to tick 0.
        source->Skip(-position, &moved);
        IUnknown* sources[] = {source.Get()};
        calc->Start(0, 1, sources, nullptr, 0.001, 0);
        ComPtr<IEnumEventEx> stream;
        calc->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(stream.ReleaseAndGetAddressOf()));
        events = 0;
        for (;;) {
            ULONG count = 0;
            LONG position = 0;
            // The buffer's size is passed in bytes, not in events.
            const HRESULT hr = stream->Next(static_cast<ULONG>(buffer.size() * sizeof buffer[0]),
                                            EEH3::EndTick, buffer.data(), &count, &position);
            // Added before the result is tested, because the read that ends the stream can still
            // deliver events.
            events += count;
            if (hr != S_OK)
                break;
        }
        benchmark::DoNotOptimize(events);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * HourTicks));
    state.counters["events"] = static_cast<double>(events);
    // The two flags make this the time per event: 10 ms an iteration with 1000 events shows as 10
    // us. It includes the time spent on samples between events.
    state.counters["per_event"] = benchmark::Counter(static_cast<double>(events),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void PlainLoop(benchmark::State& state)
{
    const std::vector<float> samples = Pulses(static_cast<std::size_t>(state.range(0)));
    std::vector<VSKEventBase> found;
    // Room for 3601 events at a period of 1000, where 3599 occur. As clear() keeps the capacity,
    // no allocation falls into the timed loop.
    found.reserve(HourTicks / static_cast<std::size_t>(state.range(0)) + 1);
    for (auto _ : state) {
        found.clear();
        // Starts at 1 because each test needs the sample before it.
        for (std::size_t t = 1; t < samples.size(); ++t)
            if (samples[t - 1] < 0.5f && samples[t] >= 0.5f)
                found.push_back({static_cast<std::int32_t>(t), 0.0f, samples[t]});
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * HourTicks));
    state.counters["events"] = static_cast<double>(found.size());
    state.counters["per_event"] = benchmark::Counter(static_cast<double>(found.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

BENCHMARK(Framework)->Arg(1000)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoop)->Arg(1000)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
