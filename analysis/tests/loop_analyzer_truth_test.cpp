#include "analysis/calc_descriptors.h"
#include "analysis/calc_enum_class.h"
#include "analysis/detector_class_objects.h"
#include "analysis/loop_analyzer.h"

#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "simulator/beat_simulator.h"
#include "simulator/beat_truth.h"
#include "simulator/recording_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Tavrin {
namespace {

// The simulator's recordings analysed end to end as `kymora analyze` does: the loop analyzer
// through the calculation engine, end-diastole found by "PVEdpDet" on the host's peak detector,
// each loop compared with the truth file's beat that starts nearest to it.
struct NoisyRecording {
    double rate;
    double pressureNoise;  // mmHg
    double volumeNoise;    // uL
};

CalcEnums::CalcEnumNumericParamsClass<TavrinAnalyzerEnum>& AnalyzerClass()
{
    static CalcEnums::CalcEnumNumericParamsClass<TavrinAnalyzerEnum> object(TavrinAnalyzerDescriptor);
    return object;
}

struct WorstError {
    const char* name;
    double error = 0.0;
    void Add(double e) { error = std::max(error, std::fabs(e)); }
};

class LoopAnalyzerTruthTest : public ::testing::TestWithParam<NoisyRecording> {
protected:
    void SetUp() override
    {
        auto& registry = kymora::calc::CalcRegistry::instance();
        registry.register_class(PVEdpDetGUID, &PVEdpDetClass());
        registry.register_class(TavrinAnalyzerGUID, static_cast<ICalcEnumClass2*>(&AnalyzerClass()));
        simulator::SimulationOptions options;
        options.sample_rate = GetParam().rate;
        options.duration = 3.0;
        options.pressure_noise = GetParam().pressureNoise;
        options.volume_noise = GetParam().volumeNoise;
        simulation = simulator::simulate(options);
        truths = simulator::beat_truth(simulation);
        ASSERT_GE(truths.size(), 20u);
    }

    std::vector<TavrinEvent> Analyse(const wchar_t* methods) const
    {
        kymora::Document document = simulator::recording_document(simulation);
        kymora::calc::CalcDocument engine(document);
        const std::wstring text =
            std::wstring(L"TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 0, 0, 2147483647, "
                         L"2147483647), ") + methods + L")";
        const auto plan = engine.bind(text).plan;
        const auto stream = engine.open(*plan, 0);
        ComPtr<IEnumEventEx> events;
        stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
        std::vector<TavrinEvent> loops;
        std::vector<TavrinEvent> buffer(64);
        for (;;) {
            ULONG count = 0;
            LONG position = 0;
            const HRESULT hr = events->Next(static_cast<ULONG>(buffer.size() * sizeof(TavrinEvent)), CalcEndTick,
                                            buffer.data(), &count, &position);
            for (ULONG i = 0; i < count; ++i)
                if (buffer[i].state == LoopIncluded)
                    loops.push_back(buffer[i]);
            if (hr != S_OK || count == 0)
                return loops;
        }
    }

    // The truth beat whose onset lies nearest the loop's start.
    const simulator::BeatTruth* Nearest(const TavrinEvent& loop) const
    {
        const simulator::BeatTruth* best = nullptr;
        for (const auto& t : truths)
            if (!best || std::abs(t.ed_tick - loop.tick) < std::abs(best->ed_tick - loop.tick))
                best = &t;
        return best;
    }

    // Largest change of a clean channel within `reach` samples of a tick.
    double Spread(const std::vector<float>& clean, std::int32_t tick, int reach) const
    {
        double spread = 0.0;
        for (int j = -reach; j <= reach; ++j) {
            const auto k = static_cast<std::size_t>(
                std::clamp<std::int32_t>(tick + j, 0, static_cast<std::int32_t>(clean.size()) - 1));
            spread = std::max(spread, std::fabs(static_cast<double>(clean[k]) - clean[static_cast<std::size_t>(tick)]));
        }
        return spread;
    }

    simulator::Simulation simulation;
    std::vector<simulator::BeatTruth> truths;
};

TEST_P(LoopAnalyzerTruthTest, EveryBeatWithADetectedEndDiastole)
{
    const NoisyRecording r = GetParam();
    const double sp = r.pressureNoise, sv = r.volumeNoise;
    const bool noisy = sp > 0;
    // Tau Glantz, SV Vmax - Vmin, ES by the largest P/V, EF by EDV.
    const auto loops = Analyse(L"1, 1, 0, 0, 2147483647, 2147483647, 0, 1");
    // Every complete beat of the record (the last loop ends at the last end-diastole found).
    EXPECT_GE(loops.size() + 1, truths.size());
    // The end-diastole detector's lag, measured: its tick lies on the onset at 1 kHz without
    // noise, within one sample of it otherwise (one sample early at 250 Hz, where the foot's
    // corner falls between samples).
    const int lag = r.rate >= 1000 && !noisy ? 0 : 1;
    WorstError tick{"ED tick"}, edv{"EDV"}, edp{"EDP"}, esp{"ESP"}, esv{"ESV"}, dpMax{"dP/dt max"}, svRange{"SV mode 1"},
        sw{"SW rel"}, hr{"HR rel"}, tau{"Tau"};
    std::size_t matched = 0;
    for (const TavrinEvent& loop : loops) {
        const simulator::BeatTruth* t = Nearest(loop);
        ASSERT_NE(t, nullptr);
        const int at = t->beat;
        // The beats before the first truth beat, and after the last, have no truth.
        if (std::abs(loop.tick - t->ed_tick) > 3)
            continue;
        ++matched;
        tick.Add(loop.tick - t->ed_tick);
        EXPECT_LE(std::abs(loop.tick - t->ed_tick), lag) << at;
        // EDP and EDV: the lag times the slope at the foot, plus the sample's noise.
        const double edpBudget = Spread(simulation.clean.pressure, t->ed_tick, lag) + 4 * sp + 1e-9;
        const double edvBudget = Spread(simulation.clean.volume, t->ed_tick, lag) + 4 * sv + 1e-9;
        EXPECT_NEAR(loop.ped, t->edp, edpBudget) << at;
        EXPECT_NEAR(loop.ved, t->edv, edvBudget) << at;
        edp.Add(loop.ped - t->edp);
        edv.Add(loop.ved - t->edv);
        // End-systole lies mid-cycle: the lag does not move it, noise may by two samples.
        EXPECT_NEAR(loop.pes, t->es_ratio_p, noisy ? 4 * sp + Spread(simulation.clean.pressure, t->es_ratio_tick, 2) : 1e-9)
            << at;
        EXPECT_NEAR(loop.ves, t->es_ratio_v, noisy ? 4 * sv + Spread(simulation.clean.volume, t->es_ratio_tick, 2) : 1e-9)
            << at;
        esp.Add(loop.pes - t->es_ratio_p);
        esv.Add(loop.ves - t->es_ratio_v);
        // The steepest rise lies well inside the cycle; with noise, a difference of two noisy
        // samples: 4 standard deviations of sqrt(2) sigma / dt.
        const double slopeNoise = 4 * std::sqrt(2.0) * sp * r.rate;
        EXPECT_NEAR(loop.dpdtMax, t->dpdt_max_samples, 1e-6 * t->dpdt_max_samples + slopeNoise) << at;
        dpMax.Add(loop.dpdtMax - t->dpdt_max_samples);
        // Vmax lies at end-diastole: the lag may take a sample of the next filling or leave one.
        EXPECT_NEAR(loop.sv, t->vmax - t->vmin, edvBudget + 4 * sv + 1e-9) << at;
        svRange.Add(loop.sv - (t->vmax - t->vmin));
        // The beat's period from the detected ticks: 600 bpm within one sample of jitter each
        // side (2 ticks in 100 at 1 kHz, in 25 at 250 Hz) when noisy, exact otherwise.
        const double period = 60.0 / 600.0 * r.rate;
        EXPECT_NEAR(loop.hr, 600.0, 600.0 * (noisy ? 2.0 * lag / (period - 2.0 * lag) : 1e-9)) << at;
        hr.Add((loop.hr - 600.0) / 600.0);
        // The loop's area moves with its first sample only by the lag's sliver of filling.
        EXPECT_NEAR(loop.sw, t->sw, noisy ? 0.05 * t->sw : 1e-6 * t->sw) << at;
        sw.Add((loop.sw - t->sw) / t->sw);
        // As for the per-loop computation: the fit window reaches into early filling.
        EXPECT_NEAR(loop.tau, 8.0, noisy ? 1.0 : 0.4) << at;
        tau.Add(loop.tau - 8.0);
    }
    EXPECT_GE(matched + 1, truths.size());
    std::printf("[ %g Hz, noise %g mmHg %g uL ] %zu loops; worst |error|:", r.rate, sp, sv, matched);
    for (const WorstError* w : {&tick, &edp, &edv, &esp, &esv, &dpMax, &svRange, &sw, &hr, &tau})
        std::printf(" %s %.4g;", w->name, w->error);
    std::printf("\n");
}

INSTANTIATE_TEST_SUITE_P(Recordings, LoopAnalyzerTruthTest,
                         ::testing::Values(NoisyRecording{1000, 0, 0}, NoisyRecording{250, 0, 0}, NoisyRecording{1000, 0.3, 0.1},
                                           NoisyRecording{250, 0.3, 0.1}));

}  // namespace
}  // namespace Tavrin
