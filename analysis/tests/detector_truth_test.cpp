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
#include <numbers>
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

// The foot of the upstroke is where the pressure leaves its diastolic level. The model's
// activation leaves zero with zero slope at the onset, so without noise the foot lies on the
// onset or just before it: the detector steps back to the last flat sample, and at low rates
// passive filling still lifts the samples before the onset. Bound: from 2 samples before the
// onset to 1 after it, at every rate.
constexpr LONG earliest = -2;
constexpr LONG latest = 1;

// How far noise of standard deviation sigma can move the foot, in samples, worked out from
// each beat's noise-free upstroke (the clean signal, not the detector's answer). Noise moves
// any difference of two samples by up to 4·√2·sigma (four standard deviations).
// - Earlier: the baseline line is the flattest secant from the trough, a line below every
//   sample, so noise lowers it by up to that much under the diastolic pressure. The foot lies
//   where the dividing line through the crossing of the baseline and upstroke lines meets the
//   samples; on the beat scaled to a unit square that line stands at about π/5 from the
//   horizontal (the upstroke near vertical), a slope of tan(π/5)·H/n per sample, H the peak's
//   height above the trough and n the samples between them. The foot can move earlier by the
//   lowering over that slope: 4·√2·sigma·n / (tan(π/5)·H) samples. A long flat diastole (a
//   slow heart) makes this large.
// - Later: a rise must stand out from the noise: the samples the clean upstroke needs to climb
//   4·√2·sigma above its value at the onset.
// One sample more each way, as the decisions fall on whole samples.
struct NoiseMargins {
    LONG earlier = 0;
    LONG later = 0;
};

NoiseMargins Margins(const simulator::Simulation& clean, double sigma)
{
    const std::vector<float>& p = clean.clean.pressure;
    const double band = 4.0 * std::sqrt(2.0) * sigma;
    NoiseMargins m;
    for (std::size_t k = 1; k < clean.beats.size(); ++k) {
        const simulator::ModelBeat& before = clean.beats[k - 1];
        const simulator::ModelBeat& beat = clean.beats[k];
        const auto peak = std::max_element(p.begin() + beat.onset_tick, p.begin() + beat.end_tick);
        const auto trough = std::min_element(p.begin() + before.peak_tick, peak);
        const double n = static_cast<double>(peak - trough);
        const double height = *peak - *trough;
        m.earlier = std::max(m.earlier, static_cast<LONG>(std::ceil(band * n / (std::tan(std::numbers::pi / 5) * height))));
        LONG rise = 0;
        while (p[static_cast<std::size_t>(beat.onset_tick + rise)] - p[static_cast<std::size_t>(beat.onset_tick)] < band)
            ++rise;
        m.later = std::max(m.later, rise);
    }
    return {m.earlier + 1, m.later + 1};
}

TEST_P(DetectorTruthTest, FindsEveryBeatsFootAtItsActivationOnset)
{
    const Rates r = GetParam();
    simulator::SimulationOptions options = Options(r);
    const simulator::Simulation clean = simulator::simulate(options);
    const Lags lag = Match(Evaluate<TavrinEdpEvent>(clean, pressureDetector), Onsets(clean));
    EXPECT_GE(lag.least, earliest);
    EXPECT_LE(lag.most, latest);

    options.occlusion = simulator::Occlusion{options.duration * 0.25, options.duration * 0.75, 2.0};
    const simulator::Simulation occluded = simulator::simulate(options);
    const Lags occludedLag = Match(Evaluate<TavrinEdpEvent>(occluded, pressureDetector), Onsets(occluded));
    EXPECT_GE(occludedLag.least, earliest);
    EXPECT_LE(occludedLag.most, latest);

    options.occlusion.reset();
    for (const double sigma : {0.3, 0.5}) {
        SCOPED_TRACE(sigma);
        options.pressure_noise = sigma;
        const NoiseMargins m = Margins(clean, sigma);
        const simulator::Simulation noisy = simulator::simulate(options);
        const Lags noisyLag = Match(Evaluate<TavrinEdpEvent>(noisy, pressureDetector), Onsets(noisy));
        EXPECT_GE(noisyLag.least, earliest - m.earlier);
        EXPECT_LE(noisyLag.most, latest + m.later);
        std::printf("%g bpm %g Hz: clean %d..%d, occlusion %d..%d, noise %g: %d..%d (bounds %d..%d)\n", r.heartRate,
                    r.sampleRate, lag.least, lag.most, occludedLag.least, occludedLag.most, sigma, noisyLag.least,
                    noisyLag.most, earliest - m.earlier, latest + m.later);
    }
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
