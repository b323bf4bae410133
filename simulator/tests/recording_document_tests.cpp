/*
 * Simulates short runs, turns them into recording documents and checks the channels that come out.
 * The first test takes the long way round: the document is written to text, parsed back and
 * compared with the samples the simulation recorded, and the truth file of the same run is counted
 * row by row. The second asks the document for its channel count directly, without writing it.
 */
#include "simulator/recording_document.h"

#include "kymora/recording_file.h"
#include "simulator/beat_simulator.h"
#include "simulator/beat_truth.h"
#include "simulator/truth_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace simulator {
namespace {

TEST(RecordingDocument, HoldsTheChannelsInAnalysisOrderAsTheFileGivesThem)
{
    SimulationOptions options;
    options.duration = 0.5;
    options.ecg = true;
    // With noise the recorded pressure differs from the clean one, so the comparison below tells
    // which of the two was written.
    options.pressure_noise = 1.0;
    const Simulation s = simulate(options);
    std::ostringstream file;
    kymora::write_recording(recording_document(s), file);

    const kymora::Document read = kymora::parse_recording(file.str());
    // Asserted rather than expected, since the loop below indexes three channels.
    ASSERT_EQ(read.channel_count(), 3u);
    const struct {
        const wchar_t* name;
        const wchar_t* title;
        const wchar_t* unit;
        const std::vector<float>& samples;
    } expected[] = {{L"ch1", L"Pressure", L"mmHg", s.recorded.pressure},
                    {L"ch2", L"Volume", L"µL", s.recorded.volume},
                    {L"ch3", L"ECG", L"mV", s.recorded.ecg}};
    ASSERT_EQ(read.record_count(), 1u);
    const kymora::Record& record = read.record(0);
    EXPECT_NEAR(record.tick_period(), 0.001, 1e-12);
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(read.channel(c).name(), expected[c].name);
        EXPECT_EQ(read.channel(c).title(), expected[c].title);
        EXPECT_EQ(read.channel(c).unit(), expected[c].unit);
        const kymora::SampleStore& samples = record.channel(c).samples;
        ASSERT_EQ(samples.size(), expected[c].samples.size());
        // Compared exactly: the written text has to read back to the very same float.
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(samples[i], expected[c].samples[i]) << "channel " << c << ", sample " << i;
    }

    std::ostringstream truth_file;
    write_truth(truth_file, options.model, beat_truth(s));
    std::istringstream truth(truth_file.str());
    std::size_t rows = 0;
    // The constants' lines start with '#' and are skipped; the column names do not, hence the one
    // extra row.
    for (std::string line; std::getline(truth, line);)
        rows += !line.empty() && line[0] != '#' ? 1 : 0;
    EXPECT_EQ(rows, s.beats.size() + 1);  // with the header row
}

TEST(RecordingDocument, LeavesTheEcgOutUnlessAskedFor)
{
    SimulationOptions options;
    options.duration = 0.2;
    EXPECT_EQ(recording_document(simulate(options)).channel_count(), 2u);
}

}  // namespace
}  // namespace simulator
