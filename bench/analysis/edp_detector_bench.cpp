// The pressure end-diastole detector over one hour of a 1 kHz pressure channel at 600 bpm
// (a simulated steady-state mouse ventricle, its 10 s repeated), its peaks given as events, read
// through the host interfaces as the engine reads it. Items are samples: compare the rate with
// analysis_bench's PlainLoop/1000.

#include "detector_sources.h"

#include "analysis/detector_class_objects.h"
#include "foundation/wide_string.h"
#include "platform/com/com_ptr.h"
#include "simulator/beat_simulator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t HourTicks = 3600 * 1000;

// Simulates once and appends the result until another copy would not fit in the hour. A run of
// 10,000 samples fits 360 times; a length that does not divide the hour leaves the data shorter.
// The run must not be empty, as its size is what moves the loop on.
std::shared_ptr<tavrin_test::GrowingData> Hour()
{
    simulator::SimulationOptions options;
    options.duration = 10.0;
    const simulator::Simulation run = simulator::simulate(options);
    const std::vector<float>& tile = run.recorded.pressure;
    std::vector<float> samples;
    samples.reserve(HourTicks);
    std::vector<VSKEventBase> peaks;
    for (std::size_t start = 0; start + tile.size() <= HourTicks; start += tile.size()) {
        for (const simulator::ModelBeat& beat : run.beats) {
            // The peak is the highest sample from the beat's onset up to but not including its
            // end. Its tick is moved by the copy's start: offset 50 in the third copy of 10,000
            // samples becomes 20,050.
            const auto top = std::max_element(tile.begin() + beat.onset_tick, tile.begin() + beat.end_tick);
            peaks.push_back({static_cast<std::int32_t>(start + static_cast<std::size_t>(top - tile.begin())), 0.0f, *top});
        }
        samples.insert(samples.end(), tile.begin(), tile.end());
    }
    return tavrin_test::GrowingData::Whole(std::move(samples), std::move(peaks));
}

// The data is built once, outside the timing. Both sources are made anew over it in each
// iteration, so they need no rewinding, and creating them and the detector is timed too.
void PressureDetector(benchmark::State& state)
{
    const auto data = Hour();
    std::vector<Tavrin::TavrinEdpEvent> buffer(256);
    std::size_t events = 0;
    for (auto _ : state) {
        ComPtr<IEnumFloatEx> samples;
        samples.Attach(tavrin_test::SharedFloatSource::Create(data));
        ComPtr<IEnumEventEx> peaks;
        peaks.Attach(tavrin_test::SharedEventSource::Create(data));
        ComPtr<ICalcEnum> calc;
        Tavrin::PVEdpDetClass().CreateEnum(0, calc.ReleaseAndGetAddressOf());
        IVSKString* text = VSK::String(L"0\t20").GetInterface();
        calc->LoadSettings(text, nullptr);
        text->Release();
        // The order counts: the samples come first and the peaks second, matching the count of 2
        // given to Start.
        IUnknown* sources[] = {samples.Get(), peaks.Get()};
        calc->Start(0, 2, sources, nullptr, 0.001, 0);
        ComPtr<IEnumEventEx> stream;
        calc->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(stream.ReleaseAndGetAddressOf()));
        events = 0;
        for (;;) {
            ULONG count = 0;
            LONG position = 0;
            const HRESULT hr = stream->Next(static_cast<ULONG>(buffer.size() * sizeof buffer[0]), EEH3::EndTick,
                                            buffer.data(), &count, &position);
            // The count is added before the result ends the loop, so events delivered by the final
            // read are not lost.
            events += count;
            if (hr != S_OK)
                break;
        }
        benchmark::DoNotOptimize(events);
    }
    // Uses the real number of samples, which is below HourTicks when the repeated run does not
    // fill the hour.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * data->samples.size()));
    state.counters["events"] = static_cast<double>(events);
}

BENCHMARK(PressureDetector)->Unit(benchmark::kMillisecond);

}  // namespace
