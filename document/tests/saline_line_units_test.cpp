// The saline line of a volume channel recorded in µL, its unit stored as the text "µL" alone or
// as "µL" with the prefix index of µ kept apart (as a host that records them so writes it), with
// the workflow off: the relation, the parallel volume added from it and the loops it is taken
// from are in the unit of the loops' own end-diastolic and end-systolic volumes either way,
// before the parallel volume is applied and after.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/loopdata/tavrin_data.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "document/tests/analysis_document.h"
#include "simulator/beat_simulator.h"
#include "simulator/beat_truth.h"

namespace document_tests {
namespace {

// Half a float's last place, relatively.
constexpr double FloatRounding = 0x1p-24;

// A mouse whose load falls and rises over one record, in µL, and the truth of its beats that the
// record holds whole.
struct SimulatedMouse {
    kymora::Document recording;
    std::vector<simulator::BeatTruth> beats;
};

SimulatedMouse Simulate()
{
    simulator::SimulationOptions options;
    options.duration = 3.0;
    options.occlusion = simulator::Occlusion{0.75, 2.25, 2.0};
    const simulator::Simulation s = simulator::simulate(options);
    SimulatedMouse mouse;
    mouse.recording.add_channel(L"Pressure", L"mmHg");
    mouse.recording.add_channel(L"Volume", L"\u00B5L");
    mouse.recording.add_record(0.0, s.sample_interval);
    mouse.recording.append_samples(0, 0, s.recorded.pressure);
    mouse.recording.append_samples(0, 1, s.recorded.volume);
    // The beats come at a fixed rate; one that runs past the record's end closes no loop.
    const std::vector<simulator::BeatTruth> beats = simulator::beat_truth(s);
    const std::int32_t period = beats.at(1).ed_tick - beats.at(0).ed_tick;
    for (const simulator::BeatTruth& beat : beats)
        if (static_cast<std::size_t>(beat.ed_tick + period) <= s.recorded.volume.size()) mouse.beats.push_back(beat);
    return mouse;
}

// The least-squares line of the truth's end-systolic on end-diastolic volumes, and how far the
// loop analysis's float samples may move it: each volume within three half places (the sample,
// the loop's record, the truth's double against the float it was recorded as), to first order.
struct TruthLine {
    double slope, intercept, slopeBudget, interceptBudget;
};

TruthLine LineOf(const std::vector<simulator::BeatTruth>& beats)
{
    const auto n = static_cast<double>(beats.size());
    double xMean = 0, yMean = 0;
    for (const auto& beat : beats) {
        xMean += beat.edv / n;
        yMean += beat.es_ratio_v / n;
    }
    double sxx = 0, sxy = 0;
    for (const auto& beat : beats) {
        sxx += (beat.edv - xMean) * (beat.edv - xMean);
        sxy += (beat.edv - xMean) * (beat.es_ratio_v - yMean);
    }
    TruthLine line{sxy / sxx, 0, 0, 0};
    line.intercept = yMean - line.slope * xMean;
    double moved = 0, meanMoved = 0;
    for (const auto& beat : beats) {
        const double dx = 3 * FloatRounding * std::fabs(beat.edv), dy = 3 * FloatRounding * std::fabs(beat.es_ratio_v);
        moved += std::fabs(beat.edv - xMean) * (dy + std::fabs(line.slope) * dx);
        meanMoved += (dy + std::fabs(line.slope) * dx) / n;
    }
    line.slopeBudget = moved / sxx;
    line.interceptBudget = meanMoved + line.slopeBudget * std::fabs(xMean);
    return line;
}

double TermOf(const LoopRelation& fit, LoopRelationTerm term)
{
    for (LONG i = 0; i < fit.termCount; ++i)
        if (fit.terms[i].term == term) return fit.terms[i].value;
    ADD_FAILURE() << "no term " << static_cast<LONG>(term);
    return NAN;
}

class SalineLineUnits : public AnalysisDocument {
protected:
    // relations.csv's saline rows are the truth's line, in µL.
    void ExpectSalineRelation(const TruthLine& line, std::size_t beats)
    {
        LoopRelation fit{};
        ASSERT_TRUE(document->LoopData().FitRelation(static_cast<LONG>(LoopRelationKind::Saline), fit));
        EXPECT_EQ(fit.points, static_cast<LONG>(beats));
        EXPECT_NEAR(TermOf(fit, LoopRelationTerm::Slope), line.slope, line.slopeBudget);
        EXPECT_NEAR(TermOf(fit, LoopRelationTerm::Intercept), line.intercept, line.interceptBudget);
    }
    // Each loop's end-diastolic volume: its beat's, less `lowered` µL, as a float sample.
    void ExpectLoopVolumes(const std::vector<simulator::BeatTruth>& beats, double lowered, double budget)
    {
        Tavrin::TavrinData& loops = document->LoopData();
        ASSERT_EQ(loops.CountedLoops(), static_cast<LONG>(beats.size()));
        for (LONG loop = 0; loop < loops.CountedLoops(); ++loop) {
            Tavrin::TavrinEvent event;
            ASSERT_TRUE(loops.MainChannels().FindLoopEventAt(loop, &event, nullptr));
            const simulator::BeatTruth& beat = beats[static_cast<std::size_t>(loop)];
            ASSERT_EQ(event.beatStartTick, beat.ed_tick) << "loop " << loop;
            const double expected = beat.edv - lowered;
            EXPECT_NEAR(event.ved, expected, 2 * FloatRounding * (std::fabs(beat.edv) + std::fabs(expected)) + budget)
                << "loop " << loop;
        }
    }
};

// The parallel volume where the truth's line meets the identity line, b / (1 - m), is added in
// the unprefixed unit the saline calibration keeps (µL for the text alone, L with the prefix
// kept apart); applied, it lowers every loop's end-diastolic volume by just that many µL, and the
// relation stays the line of the volumes before it.
TEST_F(SalineLineUnits, AreTheLoopsUnitHoweverTheUnitIsStoredCalibratedOrNot)
{
    const struct {
        const char* spelling;
        std::int32_t prefixIndex;
        double unprefixed;  // what one µL is in the unit the calibration keeps
    } cases[] = {
        {"the text \u00B5L, no prefix index", 1, 1.0},
        {"\u00B5L with the prefix index of \u00B5", 6, 1e-6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spelling);
        SimulatedMouse mouse = Simulate();
        mouse.recording.record(0).channel(1).conversion.prefix_index = c.prefixIndex;
        const TruthLine line = LineOf(mouse.beats);
        const double parallel = line.intercept / (1 - line.slope);
        // b / (1 - m) moves with b and m by db / (1 - m) + b dm / (1 - m)².
        const double parallelBudget = line.interceptBudget / std::fabs(1 - line.slope) +
                                      std::fabs(line.intercept) * line.slopeBudget / ((1 - line.slope) * (1 - line.slope));
        // The document of the case before goes as a host closes it.
        if (document) document->Detach();
        Open(std::move(mouse.recording));
        ASSERT_TRUE(ModelOf(Tavrin::SetupKind).SetBoolSetting(34, false));
        SetUp();
        Attach();

        ExpectSalineRelation(line, mouse.beats.size());
        ExpectLoopVolumes(mouse.beats, 0.0, 0.0);
        ASSERT_EQ(document->AddCalibrationRecord(), S_OK);
        std::vector<Tavrin::SettingRecord>* records = nullptr;
        ModelOf(Tavrin::SalineKind).GetRecordListSetting(40, &records);
        ASSERT_TRUE(records != nullptr && records->size() == 1u);
        const double added = records->front().value;
        EXPECT_NEAR(added, parallel * c.unprefixed, parallelBudget * c.unprefixed);

        ASSERT_EQ(document->ApplyTavrinSalineCalibration(added), S_OK);
        ASSERT_TRUE(Tavrin::BoolSetting(&ModelOf(Tavrin::SalineKind), 19));
        document->Analyze(true);
        ExpectSalineRelation(line, mouse.beats.size());
        ExpectLoopVolumes(mouse.beats, parallel, parallelBudget);
    }
}

}  // namespace
}  // namespace document_tests
