// The self-tests' costs on the module's calculations, in the host kymora sets up: the framework
// library registered, the module loaded. Per self-test (the argument, in registration order):
//   OfflinePass  one record of the self-test's data generated and read whole, as the reference
//                read of the bounce, find and online/offline cases;
//   GrowthLoop   the same record grown ten ticks at a time, the online enumerator asked after
//                each step, as the online/offline comparison does; the counters give the time a
//                step takes in the record's first and last tenth, which stay alike when a step
//                costs the same at any record length;
//   BounceTrial  one trial of the bounce test on a record already generated: a new enumerator,
//                started at a random tick, asked for ten events.

#include "analysis/pva_event.h"
#include "analysis/tavrin_edp_event.h"
#include "analysis/tavrin_event.h"
#include "analysis/vsk_event_base.h"
#include "foundation/mox_framework_loader.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "kymora/hostobjects/module_library.h"
#include "selftest/event_enum_data_getter.h"
#include "selftest/routines/random_generator.h"
#include "selftest/routines/test_data.h"
#include "selftest/routines/test_document.h"
#include "selftest/self_tests.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The host as kymora sets it up, with the module loaded, for the benchmarks' run; taken down
// in order before the program ends, while the platform's tables still exist.
class Host {
public:
    Host()
        : framework_(VSK::LoadMoxFramework()), module_(kymora::hostobjects::module_beside_program())
    {
        if (FAILED(module_.register_class_objects(kymora::hostobjects::application_object()))) std::abort();
    }
    ~Host()
    {
        module_.unload();
        host_objects_.reset();
        framework_.Reset();
    }

private:
    VSK::MoxFrameworkHolder& framework_;
    std::unique_ptr<kymora::hostobjects::HostObjectsRegistration> host_objects_ =
        std::make_unique<kymora::hostobjects::HostObjectsRegistration>();
    kymora::hostobjects::ModuleLibrary module_;
};

// The configuration of self-test `index` and the bytes of one of its records.
struct SelfTest {
    EventEnumTestConfig config;
    std::size_t recordSize;
};

SelfTest Configured(std::int64_t index)
{
    std::unique_ptr<ETB> test;
    switch (index) {
    case 0: test = std::make_unique<Tavrin::Tavrin_TestEdpDetector>(); break;
    case 1: test = std::make_unique<Tavrin::Tavrin_TestEdpDetector_ECG>(); break;
    case 2: test = std::make_unique<Tavrin::Tavrin_TestEventDetector>(); break;
    case 3: test = std::make_unique<Tavrin::Tavrin_TestSelector>(); break;
    default: test = std::make_unique<Tavrin::Tavrin_TestPVAEvents>(); break;
    }
    test->SetUp();
    return {test->Config(), static_cast<std::size_t>(test->RecordSize())};
}

const char* const Names[] = {"EdpDetector", "EdpDetector_ECG", "EventDetector", "Selector", "PVAEvents"};

// Events read in records of `recordSize` bytes until a call gives none.
std::size_t Drain(IEnumEventEx* events, std::size_t recordSize)
{
    std::vector<double> buffer(100 * recordSize / sizeof(double));
    std::size_t total = 0;
    for (ULONG count = 1; count > 0;) {
        LONG next = 0;
        events->Next(static_cast<ULONG>(100 * recordSize), 0x7FFFFFFF, buffer.data(), &count, &next);
        total += count;
    }
    return total;
}

void OfflinePass(benchmark::State& state)
{
    const SelfTest test = Configured(state.range(0));
    std::size_t events = 0;
    for (auto _ : state) {
        const stdtests::TestData data = stdtests::RecordedTestData(test.config, 1);
        ExtLib::EventEnumDataGetter getter(data.hostObject.Get(), 1);
        getter.CreateEnum(test.config.mEnumID, false, test.config.mArithString);
        getter.SetSources(TickPosition(0, 0));
        ComPtr<IEnumEventEx> enumerator;
        enumerator.Attach(getter.GetEnumInterface());
        events = Drain(enumerator.Get(), test.recordSize);
    }
    state.SetLabel(Names[state.range(0)]);
    state.counters["events"] = static_cast<double>(events);
}

void GrowthLoop(benchmark::State& state)
{
    const SelfTest test = Configured(state.range(0));
    const LONG samples = test.config.mNumSamplesToTest;
    const LONG tenth = samples / 10;
    std::vector<double> buffer(20 * test.recordSize / sizeof(double));
    double first = 0, last = 0;
    for (auto _ : state) {
        const stdtests::TestData data = stdtests::NewTestData();
        stdtests::AddVirtualChannels(test.config.mVirtualChannels, data.hostObject.Get());
        ExtLib::EventEnumDataGetter getter(data.hostObject.Get(), 0);
        data.adder->BeginRecord(test.config.mExpressions, samples, test.config.mSampleRates, 0.0);
        data.adder->AddTicks(10);
        getter.CreateEnum(test.config.mEnumID, false, test.config.mArithString);
        getter.SetSources(TickPosition(0, 0));
        ComPtr<IEnumEventEx> enumerator;
        enumerator.Attach(getter.GetEnumInterface());
        auto tenthStarted = std::chrono::steady_clock::now();
        for (LONG added = 10; added < samples; added += 10) {
            ULONG count = 0;
            LONG next = 0;
            enumerator->Next(static_cast<ULONG>(20 * test.recordSize), 0x7FFFFFFF, buffer.data(), &count, &next);
            if (count < 20) data.adder->AddTicks(10);
            if (added == tenth || added + 10 >= samples) {
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - tenthStarted).count();
                (added == tenth ? first : last) = seconds * 1e9 / (tenth / 10.0);
            }
            if (added == samples - tenth) tenthStarted = std::chrono::steady_clock::now();
        }
        data.adder->StopSampling();
    }
    state.SetLabel(Names[state.range(0)]);
    state.counters["ns/step first tenth"] = first;
    state.counters["ns/step last tenth"] = last;
}

void BounceTrial(benchmark::State& state)
{
    const SelfTest test = Configured(state.range(0));
    const stdtests::TestData data = stdtests::RecordedTestData(test.config, 1);
    stdtests::RandomGenerator random(-1);
    std::vector<double> buffer(10 * test.recordSize / sizeof(double));
    ExtLib::EventEnumDataGetter getter(data.hostObject.Get(), 1);
    for (auto _ : state) {
        getter.ReleaseCalculation();
        getter.CreateEnum(test.config.mEnumID, false, test.config.mArithString);
        getter.SetSources(TickPosition(0, random.NextIndex(test.config.mNumSamplesToTest)));
        ComPtr<IEnumEventEx> enumerator;
        enumerator.Attach(getter.GetEnumInterface());
        ULONG count = 0;
        LONG next = 0;
        enumerator->Next(static_cast<ULONG>(10 * test.recordSize), 0x7FFFFFFF, buffer.data(), &count, &next);
        getter.Stop();
    }
    state.SetLabel(Names[state.range(0)]);
}

BENCHMARK(OfflinePass)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(GrowthLoop)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BounceTrial)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    {
        const Host host;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
