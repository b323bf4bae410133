#include "calc_test_support.h"
#include "vector_source.h"

#include "kymora/calc/builtins/random_value.h"
#include "kymora/calc/calc_document.h"
#include "kymora/document.h"
#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kymora::calc {
namespace {

using test_support::VectorSource;

ComPtr<ICalcEnum> detector_on(IUnknown* source, const std::wstring& settings, double dt = 0.001)
{
    return test_support::started(L"CMPeakDet", settings, {source}, dt);
}

std::vector<PeakRecord> peaks_of(const std::vector<float>& samples, const std::wstring& settings,
                                 double dt = 0.001, ULONG capacity = 64)
{
    ComPtr<VectorSource> source;
    source.Attach(VectorSource::create(samples));
    return test_support::events_of(detector_on(source.Get(), settings, dt).Get(), capacity);
}

// threshold(t,120+5)*(1.5*sin(10*t) + random()) at 1000 Hz, as the self-test feeds it.
std::vector<float> self_test_signal(std::size_t n, std::uint64_t seed)
{
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i * 0.001;
        x[i] = t >= 125 ? static_cast<float>(1.5 * std::sin(10 * t) + random_value(seed, 0, LONG(i)))
                        : 0.0f;
    }
    return x;
}

// CMPeakDet(ch1,0.1,0,120) finds each cycle of the sine once, at its crest: sin(10t) peaks at
// t = (π/2 + 2πk) / 10.
TEST(PeakDetection, OneEventPerCycleOfTheSelfTestSignal)
{
    const std::size_t n = 326000;
    const auto signal = self_test_signal(n, 26123);
    const auto peaks = peaks_of(signal, L"0\t0.1\t0\t120");

    std::vector<double> crests;
    for (int k = 0;; ++k) {
        const double t = (std::numbers::pi / 2 + 2 * std::numbers::pi * k) / 10;
        if (t >= n * 0.001)
            break;
        if (t >= 125)
            crests.push_back(t);
    }
    // Every crest with a whole fall after it in the record is found; nothing else is.
    std::size_t matched = 0;
    for (const PeakRecord& peak : peaks) {
        const double t = peak.tick * 0.001;
        EXPECT_EQ(peak.fraction, 0.0f);
        EXPECT_EQ(peak.value, signal[static_cast<std::size_t>(peak.tick)]);
        const bool at_crest = matched < crests.size() && std::abs(t - crests[matched]) < 0.1;
        EXPECT_TRUE(at_crest) << "event at " << t << " s";
        matched += at_crest ? 1 : 0;
    }
    const std::size_t whole = static_cast<std::size_t>(
        std::count_if(crests.begin(), crests.end(), [&](double t) { return t < n * 0.001 - 0.2; }));
    EXPECT_GE(matched, whole);
    EXPECT_GT(whole, 300u);
    EXPECT_EQ(peaks.size(), matched);
}

// The same events in blocks of one record, 5 records, and all at once.
TEST(PeakDetection, BlocksGiveTheEventsOfOnePass)
{
    const auto signal = self_test_signal(140000, 7);
    const auto whole = peaks_of(signal, L"0\t0.1\t0.3\t120", 0.001, 100000);
    ASSERT_GT(whole.size(), 20u);
    for (ULONG capacity : {1u, 5u}) {
        const auto blocks = peaks_of(signal, L"0\t0.1\t0.3\t120", 0.001, capacity);
        ASSERT_EQ(blocks.size(), whole.size()) << capacity;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(blocks[i].tick, whole[i].tick);
            EXPECT_EQ(blocks[i].value, whole[i].value);
        }
    }
}

// Seeks back and forth across the kept states land on the events of one pass.
TEST(PeakDetection, SeeksGiveTheEventsOfOnePass)
{
    const auto signal = self_test_signal(400000, 11);
    ComPtr<VectorSource> source;
    source.Attach(VectorSource::create(signal));
    const auto detector = detector_on(source.Get(), L"0\t0.1\t0.2\t120");
    const auto whole = test_support::events_of(detector.Get());
    ASSERT_GT(whole.size(), 400u);
    const auto events = test_support::query<IEnumEventEx>(detector.Get(), IID_IEnumEventEx);
    for (LONG from : {300000, 131072, 131071, 200000, 126000, 399000}) {
        std::vector<PeakRecord> expected;
        for (const PeakRecord& peak : whole)
            if (peak.tick >= from)
                expected.push_back(peak);
        ASSERT_EQ(detector->SetPosition(from), S_OK);
        const auto rest = test_support::events_of(detector.Get(), 3);
        ASSERT_EQ(rest.size(), expected.size()) << from;
        for (std::size_t i = 0; i < rest.size(); ++i)
            EXPECT_EQ(rest[i].tick, expected[i].tick) << from;

        const auto before = std::find_if(whole.rbegin(), whole.rend(),
                                         [&](const PeakRecord& peak) { return peak.tick < from; });
        ASSERT_NE(before, whole.rend());
        EXPECT_EQ(events->Find(1, from, 0, CalcEndTick), S_OK);
        LONG position = 0;
        events->GetPosition(&position);
        EXPECT_EQ(position, before->tick) << from;
    }
}

// A growing record read as it comes, in pieces that do not divide the detector's interval
// of kept states: the events are those of one pass, and so are those found again from a seek,
// which resumes from the state kept at the last multiple of 65536 ticks before it.
TEST(PeakDetection, KeptStatesOfAGrowingRecordResumeItsPass)
{
    std::vector<float> signal(200000);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<float>(std::sin(i * 0.01) + random_value(13, 0, LONG(i)));
    const std::wstring settings = L"0\t0.5\t0.2\t30";
    const auto whole = peaks_of(signal, settings);
    ASSERT_GT(whole.size(), 100u);

    ComPtr<VectorSource> source;
    source.Attach(VectorSource::create({}, 0, true));
    const auto detector = detector_on(source.Get(), settings);
    std::vector<PeakRecord> grown;
    for (std::size_t at = 0; at < signal.size(); at += 777) {
        const std::size_t end = std::min(at + 777, signal.size());
        source->append(std::vector<float>(signal.begin() + static_cast<std::ptrdiff_t>(at),
                                          signal.begin() + static_cast<std::ptrdiff_t>(end)));
        const auto more = test_support::events_of(detector.Get());
        grown.insert(grown.end(), more.begin(), more.end());
    }
    source->stop_growing();
    const auto last = test_support::events_of(detector.Get());
    grown.insert(grown.end(), last.begin(), last.end());
    ASSERT_EQ(grown.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i)
        EXPECT_EQ(grown[i].tick, whole[i].tick);

    for (LONG from : {65537, 131073, 140000}) {
        const int reads_before = source->reads();
        ASSERT_EQ(detector->SetPosition(from), S_OK);
        const auto rest = test_support::events_of(detector.Get());
        const auto first = std::find_if(whole.begin(), whole.end(),
                                        [&](const PeakRecord& peak) { return peak.tick >= from; });
        ASSERT_EQ(rest.size(), static_cast<std::size_t>(whole.end() - first)) << from;
        for (std::size_t i = 0; i < rest.size(); ++i)
            EXPECT_EQ(rest[i].tick, first[static_cast<std::ptrdiff_t>(i)].tick) << from;
        // Read in 128-sample pieces from the kept state to the end, and a last empty read.
        const LONG kept = from / 65536 * 65536;
        EXPECT_LE(source->reads() - reads_before, (LONG(signal.size()) - kept) / 128 + 2) << from;
    }
}

struct BeatCase {
    double heart_rate;
    double duration;
};

class PeakDetectionOnRecordings : public ::testing::TestWithParam<BeatCase> {};

// The set-up's default detector, CMPeakDet(ch1, 20, 0), through the engine on a simulated
// recording with noise and an occlusion: exactly one event in each beat (from one activation
// onset to the next), none besides but in the part-beats at the record's ends. And the ECG's
// R waves, at the onsets, come 0.1 s earlier through shift(ch3, -0.1).
TEST_P(PeakDetectionOnRecordings, OneEventPerBeat)
{
    const auto [rate, duration] = GetParam();
    simulator::SimulationOptions options;
    options.heart_rate = rate;
    options.duration = duration;
    options.pressure_noise = 1.0;
    options.ecg = true;
    options.ecg_noise = 0.02;
    options.occlusion = simulator::Occlusion{duration * 0.3, duration * 0.8, 2.0};
    options.seed = 5;
    const auto simulation = simulator::simulate(options);
    const auto& beats = simulation.beats;
    ASSERT_GE(beats.size(), 5u);
    Document document = simulator::recording_document(simulation);
    CalcDocument engine(document);

    const auto peaks = test_support::events_of(engine.open(*engine.bind(L"CMPeakDet(ch1, 20, 0)").plan, 0).Get());
    std::vector<int> per_beat(beats.size());
    int before = 0, after = 0;
    for (const PeakRecord& peak : peaks) {
        if (peak.tick < beats.front().onset_tick) {
            ++before;
            continue;
        }
        if (peak.tick >= beats.back().end_tick) {
            ++after;
            continue;
        }
        for (std::size_t b = 0; b < beats.size(); ++b)
            if (peak.tick >= beats[b].onset_tick && peak.tick < beats[b].end_tick)
                ++per_beat[b];
    }
    for (std::size_t b = 0; b < beats.size(); ++b)
        EXPECT_EQ(per_beat[b], 1) << "beat " << b << " at tick " << beats[b].onset_tick;
    EXPECT_LE(before, 1);
    EXPECT_LE(after, 1);

    const auto r_waves = test_support::events_of(
        engine.open(*engine.bind(L"CMPeakDet(shift(ch3, -0.1), 0.5, 0)").plan, 0).Get());
    std::vector<std::int32_t> expected;
    // An R wave must rise inside the record to be a peak.
    for (const auto& beat : beats)
        if (beat.onset_tick >= 110)
            expected.push_back(beat.onset_tick - 100);
    std::vector<std::int32_t> found;
    for (const PeakRecord& r : r_waves)
        if (r.tick >= expected.front() - 1 && r.tick <= expected.back() + 1)
            found.push_back(r.tick);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_NEAR(found[i], expected[i], 1) << "R wave " << i;
}

INSTANTIATE_TEST_SUITE_P(HeartRates, PeakDetectionOnRecordings,
                         ::testing::Values(BeatCase{60, 20}, BeatCase{150, 12}, BeatCase{300, 10},
                                           BeatCase{600, 10}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.heart_rate)) + "bpm";
                         });

std::vector<float> pulses(int count, int spacing, int first)
{
    // Triangular pulses of height 10 + k, one every `spacing` samples from `first`.
    std::vector<float> x(static_cast<std::size_t>(first + count * spacing + spacing), 0.0f);
    for (int k = 0; k < count; ++k)
        for (int j = -5; j <= 5; ++j)
            x[static_cast<std::size_t>(first + k * spacing + j)] = static_cast<float>((10 + k) * (5 - std::abs(j)) / 5.0);
    return x;
}

// Find forwards stages the first event from a tick, backwards the last one before it; a
// forward search that finds nothing leaves the position where it was asked to search.
TEST(PeakDetection, FindsForwardsAndBackwards)
{
    ComPtr<VectorSource> source;
    source.Attach(VectorSource::create(pulses(10, 100, 50)));
    const auto detector = detector_on(source.Get(), L"0\t5\t0");
    const auto events = test_support::query<IEnumEventEx>(detector.Get(), IID_IEnumEventEx);
    LONG position = 0;

    EXPECT_EQ(events->Find(0, 260, 0, CalcEndTick), S_OK);
    events->GetPosition(&position);
    EXPECT_EQ(position, 350);
    auto rest = test_support::events_of(detector.Get());
    ASSERT_EQ(rest.size(), 7u);
    EXPECT_EQ(rest[0].tick, 350);
    EXPECT_EQ(rest[0].value, 13.0);

    EXPECT_EQ(events->Find(1, 700, 0, CalcEndTick), S_OK);
    events->GetPosition(&position);
    EXPECT_EQ(position, 650);
    rest = test_support::events_of(detector.Get());
    ASSERT_EQ(rest.size(), 4u);
    EXPECT_EQ(rest[0].tick, 650);

    // In [t, t + 1) without an event at t.
    EXPECT_EQ(events->Find(0, 400, 0, 401), S_FALSE);
    events->GetPosition(&position);
    EXPECT_EQ(position, 400);
    EXPECT_EQ(events->Find(0, 450, 0, 451), S_OK);

    EXPECT_EQ(events->Find(1, 40, 0, CalcEndTick), S_FALSE);
    EXPECT_EQ(events->Find(0, 5, 7, 7), S_FALSE);
    events->GetPosition(&position);
    EXPECT_EQ(position, 7);
}

// Next stops at its end tick and at a full buffer; S_FALSE comes only at the record's end.
TEST(PeakDetection, NextHonoursItsLimits)
{
    ComPtr<VectorSource> source;
    source.Attach(VectorSource::create(pulses(4, 100, 50)));
    const auto detector = detector_on(source.Get(), L"0\t5\t0");
    const auto events = test_support::query<IEnumEventEx>(detector.Get(), IID_IEnumEventEx);
    PeakRecord buffer[4];
    ULONG count = 0;
    LONG position = 0;
    EXPECT_EQ(events->Next(sizeof buffer, 200, buffer, &count, &position), S_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(position, 200);
    EXPECT_EQ(events->Next(sizeof(PeakRecord) - 1, -1, buffer, &count, &position), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(events->Next(sizeof buffer, -1, buffer, &count, &position), S_FALSE);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(buffer[1].tick, 350);
    EXPECT_EQ(position, CalcEndTick);
    EXPECT_EQ(detector->SetPosition(0), S_OK);
    EXPECT_EQ(test_support::events_of(detector.Get()).size(), 4u);
}

// While the record grows, running out of samples is "no data yet": S_OK without events.
TEST(PeakDetection, WaitsForAGrowingRecord)
{
    const auto all = pulses(6, 100, 50);
    ComPtr<VectorSource> source;
    source.Attach(VectorSource::create(std::vector<float>(all.begin(), all.begin() + 40), 0, true));
    const auto detector = detector_on(source.Get(), L"0\t5\t0");
    const auto events = test_support::query<IEnumEventEx>(detector.Get(), IID_IEnumEventEx);
    PeakRecord buffer[8];
    ULONG count = 0;
    LONG position = 0;
    EXPECT_EQ(events->Next(sizeof buffer, -1, buffer, &count, &position), S_OK);
    EXPECT_EQ(count, 0u);

    source->append(std::vector<float>(all.begin() + 40, all.begin() + 300));
    EXPECT_EQ(events->Next(sizeof buffer, -1, buffer, &count, &position), S_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(buffer[2].tick, 250);

    source->append(std::vector<float>(all.begin() + 300, all.end()));
    source->stop_growing();
    EXPECT_EQ(events->Next(sizeof buffer, -1, buffer, &count, &position), S_FALSE);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(buffer[2].tick, 550);
}

TEST(PeakDetection, CloneReadsTheSameEvents)
{
    ComPtr<VectorSource> source;
    source.Attach(VectorSource::create(pulses(5, 100, 50)));
    const auto detector = detector_on(source.Get(), L"0\t5\t0");
    const auto events = test_support::query<IEnumEventEx>(detector.Get(), IID_IEnumEventEx);
    ASSERT_EQ(events->Find(0, 120, 0, CalcEndTick), S_OK);
    ComPtr<IEnumEventEx> twin;
    ASSERT_EQ(events->Clone(twin.ReleaseAndGetAddressOf()), S_OK);
    const auto mine = test_support::events_of(detector.Get());
    const auto theirs = test_support::events_of(twin.Get());
    ASSERT_EQ(mine.size(), 4u);
    ASSERT_EQ(theirs.size(), 4u);
    for (std::size_t i = 0; i < mine.size(); ++i)
        EXPECT_EQ(mine[i].tick, theirs[i].tick);
}

TEST(PeakDetection, SettingsRoundTripAndRefusals)
{
    ComPtr<ICalcEnum> detector;
    ASSERT_EQ(test_support::builtin(L"CMPeakDet")->CreateEnum(0, detector.ReleaseAndGetAddressOf()), S_OK);
    for (const wchar_t* text : {L"0\t20", L"0\t-1\t0", L"0\t20\t-0.5", L"0\t20\t0\t2.5",
                                L"0\t20\t0\t-4", L"0\t20\t0\t1\t1", L"0\tnan\t0"})
        EXPECT_EQ(test_support::load(detector.Get(), text), E_INVALIDARG)
            << ::testing::PrintToString(std::wstring(text));
    ASSERT_EQ(test_support::load(detector.Get(), L"0\t0.1\t0.25\t120"), S_OK);
    IVSKString* saved = nullptr;
    ASSERT_EQ(detector->SaveSettings(&saved), S_OK);
    EXPECT_EQ(string_text(saved), L"0\t0.1\t0.25\t120");
    saved->Release();
}

}  // namespace
}  // namespace kymora::calc
