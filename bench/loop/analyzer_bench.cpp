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
#include "bench/loop/hour_recording.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

CalcEnums::CalcEnumNumericParamsClass<Tavrin::TavrinAnalyzerEnum>& AnalyzerClass()
{
    static CalcEnums::CalcEnumNumericParamsClass<Tavrin::TavrinAnalyzerEnum> object(Tavrin::TavrinAnalyzerDescriptor);
    return object;
}

// The hour with the calculations it runs registered.
kymora::Document& HourAt(std::int64_t heartRate)
{
    auto& registry = kymora::calc::CalcRegistry::instance();
    registry.register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());
    registry.register_class(Tavrin::TavrinAnalyzerGUID, static_cast<ICalcEnumClass2*>(&AnalyzerClass()));
    return *bench::HourAt(heartRate);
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
