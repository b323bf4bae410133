#include "analysis/detector_class_objects.h"
#include "analysis/calc_descriptors.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tavrin_test {
namespace {

using Tavrin::TavrinEdpEvent;

// Every event the expression gives on record 0 of the simulated recording.
template <class R>
std::vector<R> Evaluate(const simulator::Simulation& simulation, const std::wstring& expression)
{
    kymora::calc::CalcRegistry::instance().register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());
    kymora::calc::CalcRegistry::instance().register_class(Tavrin::PVEcgEdpDetGUID, &Tavrin::PVEcgEdpDetClass());
    kymora::Document document = simulator::recording_document(simulation);
    kymora::calc::CalcDocument engine(document);
    const ComPtr<IUnknown> stream = engine.open(*engine.bind(expression).plan, 0);
    ComPtr<IEnumEventEx> events;
    stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
    std::vector<R> out;
    std::vector<R> buffer(64);
    for (;;) {
        ULONG count = 0;
        LONG position = 0;
        const HRESULT hr = events->Next(static_cast<ULONG>(buffer.size() * sizeof(R)), EEH3::EndTick, buffer.data(), &count, &position);
        out.insert(out.end(), buffer.begin(), buffer.begin() + count);
        if (hr != S_OK)
            return out;
    }
}

struct Rates {
    double heartRate;   // bpm
    double sampleRate;  // Hz
};

// The onsets a detector must find: every beat's, and the next one's when its pressure peak
// lies in the record, that is when the pressure falls the peak detector's height (20 mmHg)
// below its maximum before the record ends; otherwise its end-diastole cannot be known.
std::vector<LONG> Onsets(const simulator::Simulation& s)
{
    std::vector<LONG> onsets;
    for (const simulator::ModelBeat& beat : s.beats)
        onsets.push_back(beat.onset_tick);
    const std::vector<float>& p = s.clean.pressure;
    const LONG last = s.beats.back().end_tick;
    const auto peak = std::max_element(p.begin() + last, p.end());
    if (std::any_of(peak, p.end(), [&](float v) { return v <= *peak - 20.0f; }))
        onsets.push_back(last);
    return onsets;
}

struct Lags {
    LONG least = 0;
    LONG most = 0;
};

// Each point against the onset it follows: every onset found once, nothing else.
Lags Match(const std::vector<TavrinEdpEvent>& points, const std::vector<LONG>& onsets)
{
    EXPECT_EQ(points.size(), onsets.size());
    Lags lags{EEH3::EndTick, -EEH3::EndTick};
    for (std::size_t k = 0; k < std::min(points.size(), onsets.size()); ++k) {
        const LONG lag = points[k].tick - onsets[k];
        lags.least = std::min(lags.least, lag);
        lags.most = std::max(lags.most, lag);
    }
    return lags;
}

simulator::SimulationOptions Options(const Rates& r)
{
    simulator::SimulationOptions options;
    options.heart_rate = r.heartRate;
    options.sample_rate = r.sampleRate;
    options.duration = std::max(2.0, 12 * 60.0 / r.heartRate);
    return options;
}

class DetectorTruthTest : public ::testing::TestWithParam<Rates> {};

const std::wstring pressureDetector = L"PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20)";

// The foot of the upstroke is where the pressure leaves its diastolic level, and the model's
// activation leaves zero with zero slope: on noise-free runs the point lies on the onset or a
// sample before it (the foot refinement steps back to the last flat sample). L, the largest
// lag of the noise-free run, bounds every run of the same rates; the noise margin m is below.
TEST_P(DetectorTruthTest, FindsEveryBeatsFootAtItsActivationOnset)
{
    const Rates r = GetParam();
    simulator::SimulationOptions options = Options(r);
    const simulator::Simulation clean = simulator::simulate(options);
    const Lags lag = Match(Evaluate<TavrinEdpEvent>(clean, pressureDetector), Onsets(clean));
    const LONG L = lag.most;
    // The lower bound is onset - 1 (the last flat sample). At 250 Hz (4 ms a sample) passive
    // filling still lifts the last samples before the onset, and the foot refinement, which
    // compares samples two apart, may settle one sample further back.
    const LONG early = r.sampleRate <= 250 ? 2 : 1;
    EXPECT_GE(lag.least, -early);

    options.occlusion = simulator::Occlusion{options.duration * 0.25, options.duration * 0.75, 2.0};
    const simulator::Simulation occluded = simulator::simulate(options);
    const Lags occludedLag = Match(Evaluate<TavrinEdpEvent>(occluded, pressureDetector), Onsets(occluded));
    // A lower filling pressure flattens late diastole: the rise may stand out a sample later.
    EXPECT_GE(occludedLag.least, -early);
    EXPECT_LE(occludedLag.most, L + 1);

    // Noise of 0.05 mmHg (a good catheter's) on the flat late diastole moves the foot to
    // where the rise first stands out from it. The rise leaves the onset with zero slope and
    // needs about 3 ms to grow past a few standard deviations, so the point may move by up
    // to 3 ms either way, plus 2 samples for the noise of the samples the corner compares.
    const LONG m = 2 + static_cast<LONG>(std::ceil(0.003 * r.sampleRate));
    options.occlusion.reset();
    options.pressure_noise = 0.05;
    const simulator::Simulation noisy = simulator::simulate(options);
    const Lags noisyLag = Match(Evaluate<TavrinEdpEvent>(noisy, pressureDetector), Onsets(noisy));
    EXPECT_GE(noisyLag.least, -early - m);
    EXPECT_LE(noisyLag.most, L + m);

    std::printf("%g bpm %g Hz: L %d (least %d); noise %d..%d (m %d); occlusion %d..%d\n", r.heartRate,
                r.sampleRate, L, lag.least, noisyLag.least, noisyLag.most, m, occludedLag.least, occludedLag.most);
}

// The R wave peaks at each onset: with H half the R wave every beat gives one point there.
TEST(DetectorTruthEcgTest, GivesOnePointPerBeatAtItsRWave)
{
    for (double heartRate : {120.0, 600.0}) {
        simulator::SimulationOptions options = Options(Rates{heartRate, 1000});
        options.ecg = true;
        const simulator::Simulation s = simulator::simulate(options);
        const auto points =
            Evaluate<TavrinEdpEvent>(s, L"PVEcgEdpDet(CMPeakDet(ch3, 0.5, 0), -1, -1, -1, -1)");
        std::vector<LONG> onsets;
        for (const simulator::ModelBeat& beat : s.beats)
            onsets.push_back(beat.onset_tick);
        std::vector<LONG> ticks;
        for (const TavrinEdpEvent& p : points)
            if (p.tick >= onsets.front() && p.tick <= onsets.back())
                ticks.push_back(p.tick);
        EXPECT_EQ(ticks, onsets) << heartRate;
        for (const TavrinEdpEvent& p : points)
            EXPECT_EQ(p.value, s.recorded.ecg[static_cast<std::size_t>(p.tick)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, DetectorTruthTest,
                         ::testing::Values(Rates{60, 250}, Rates{60, 1000}, Rates{60, 2000}, Rates{120, 250},
                                           Rates{120, 1000}, Rates{120, 2000}, Rates{420, 250}, Rates{420, 1000},
                                           Rates{420, 2000}, Rates{600, 250}, Rates{600, 1000}, Rates{600, 2000}),
                         [](const ::testing::TestParamInfo<Rates>& info) {
                             return std::to_string(static_cast<int>(info.param.heartRate)) + "bpm_" +
                                    std::to_string(static_cast<int>(info.param.sampleRate)) + "Hz";
                         });

}  // namespace
}  // namespace tavrin_test
