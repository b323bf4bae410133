// A raw bench recording as the simulator writes it (docs/simulator.md): a first record of two
// calibration plateaus, where the ECG is flat (0 mV throughout), then the beats with their R
// waves, a saline bolus and an occlusion. It is analysed and drawn as it comes.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"

#include "kymora/recording_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::FileText;
using testing::kymora;
using testing::Outcome;

class BenchRecording : public testing::AnalysisFolder {
protected:
    void SetUp() override
    {
        raw = Out("raw.csv");
        const Outcome simulated = kymora({"simulate", "--raw", "--calibration", "--saline", "2,4,1.5", "--occlusion",
                                          "6,9", "--duration", "10", "--ecg", "-o", raw});
        ASSERT_EQ(simulated.status, 0) << simulated.err;
    }

    std::string raw;
};

// With no option beyond the channels its loops are those of a run given the R waves' least
// height: half the ECG's range over the beats' record, the flat calibration record left out.
TEST_F(BenchRecording, AnalysesAsItComesWithTheHeightOfItsBeatsRecord)
{
    const kymora::Document recording = kymora::read_recording(raw);
    ASSERT_EQ(recording.record_count(), 2u);
    const auto& calibration = recording.record(0).channel(2).samples;
    for (std::size_t i = 0; i < calibration.size(); ++i) ASSERT_EQ(calibration[i], 0.0f) << "flat at " << i;
    const auto& beats = recording.record(1).channel(2).samples;
    double low = beats[0], high = beats[0];
    for (std::size_t i = 0; i < beats.size(); ++i) {
        low = std::min<double>(low, beats[i]);
        high = std::max<double>(high, beats[i]);
    }
    char height[32];
    std::snprintf(height, sizeof height, "%.17g", (high - low) / 2);

    const Outcome plain = kymora({"analyze", raw, "--pressure", "1", "--volume", "2", "-o", Out("plain")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Outcome given = kymora({"analyze", raw, "--ecg-height", height, "-o", Out("given")});
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_GT(testing::Table(Out("plain") + "/loops.csv").size(), 90u) << "10 s at 600 bpm";
    EXPECT_EQ(FileText(Out("plain") + "/loops.csv"), FileText(Out("given") + "/loops.csv"));
}

// Its step panes, cuvette view and settings dialog draw. With only the calibration record
// analysed, where the ECG is flat throughout, they still draw with nothing analysed, while the
// analysis and a view of loops are refused, saying why.
TEST_F(BenchRecording, WhatNeedsNoBeatsDrawsWithoutThem)
{
    const std::vector<std::vector<std::string>> drawings = {
        {"--pane", "setup"},  {"--pane", "pressure"}, {"--pane", "conductance"}, {"--pane", "sampling"},
        {"--pane", "cuvette"}, {"--pane", "saline"},  {"--pane", "analysis"},    {"--pane", "alpha"},
        {"--view", "cuvette"}, {"--dialog", "settings"}, {"--view", "loop"},
    };
    for (const std::vector<std::string>& region : {std::vector<std::string>{}, std::vector<std::string>{"--to", "1:3.9"}}) {
        const bool flat = !region.empty();
        for (const std::vector<std::string>& drawing : drawings) {
            const std::string png = Out(drawing[1] + (flat ? "-flat" : "") + ".png");
            SCOPED_TRACE(png);
            std::vector<std::string> words = {"render", raw, "-o", png};
            words.insert(words.end(), drawing.begin(), drawing.end());
            words.insert(words.end(), region.begin(), region.end());
            const Outcome run = kymora(words);
            if (flat && drawing[1] == "loop") {
                EXPECT_EQ(run.status, 1);
                EXPECT_NE(run.err.find("the ECG channel 3 (ECG) is flat in every record analysed"), std::string::npos)
                    << run.err;
                EXPECT_FALSE(std::filesystem::exists(png));
                continue;
            }
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(testing::Inked(testing::Picture(png)));
        }
    }
    const Outcome analysed = kymora({"analyze", raw, "--to", "1:3.9", "-o", Out("flat")});
    EXPECT_EQ(analysed.status, 1);
    EXPECT_NE(analysed.err.find("the ECG channel 3 (ECG) is flat in every record analysed, so it has no R waves: give "
                                "their least height with --ecg-height, or find end-diastole from the pressure"),
              std::string::npos)
        << analysed.err;
    EXPECT_FALSE(std::filesystem::exists(Out("flat")));
}

}  // namespace
}  // namespace app
