#include "app/tests/run_kymora.h"

#include "kymora/recording_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class CommandLine : public ::testing::Test {
protected:
    CommandLine() { std::filesystem::create_directories(folder); }
    ~CommandLine() override { std::filesystem::remove_all(folder); }

    std::string file(const std::string& name) const { return (folder / name).string(); }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("app_tests_" + std::to_string(::getpid()));
};

TEST_F(CommandLine, UsageAndHelp)
{
    const Outcome none = kymora({});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(contains(none.err, "usage: kymora"));
    const Outcome help = kymora({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "simulate"));
    EXPECT_TRUE(contains(help.out, "convert"));
    const Outcome unknown = kymora({"frob"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(contains(unknown.err, "unknown command 'frob'"));
    for (const char* command : {"info", "simulate", "convert"}) {
        const Outcome h = kymora({command, "--help"});
        EXPECT_EQ(h.status, 0) << command;
        EXPECT_TRUE(contains(h.out, std::string("usage: kymora ") + command)) << h.out;
    }
    EXPECT_TRUE(contains(kymora({"simulate", "--help"}).out, "(default 600"));
}

TEST_F(CommandLine, UsageErrorsExitWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {"info"},
        {"info", "a", "b"},
        {"simulate", "--duration", "1"},
        {"simulate", "-o", file("x.csv"), "--heart-rate", "-5"},
        {"simulate", "-o", file("x.csv"), "--occlusion", "1"},
        {"simulate", "-o", file("x.csv"), "--occluded-pressure", "1"},
        {"simulate", "-o", file("x.csv"), "--seed", "-1"},
        {"simulate", "-o", file("x.csv"), "--species", "horse"},
        {"simulate", "-o", file("x.csv"), "--saline", "1,2,1.5"},
        {"simulate", "-o", file("x.csv"), "--calibration"},
        {"simulate", "-o", file("x.csv"), "--raw", "--saline", "1,2"},
        {"simulate", "-o", file("x.csv"), "--raw", "--saline", "1,2,1.5,4"},
        {"simulate", "-o", file("x.csv"), "--raw", "--saline", "2,1,1.5"},
        {"simulate", "-o", file("x.csv"), "--raw", "--duration", "2", "--saline", "1,3,1.5"},
        {"convert", "a", "b"},
        {"convert", "-d", "pipe", "a", "b"},
        {"convert", "-d", "tab", "a"},
    };
    for (const auto& words : cases) {
        const Outcome o = kymora(words);
        EXPECT_EQ(o.status, 2) << words[0] << " " << o.err;
        EXPECT_TRUE(contains(o.err, "Try 'kymora " + words[0] + " --help'")) << o.err;
        EXPECT_FALSE(std::filesystem::exists(file("x.csv")));
    }
}

TEST_F(CommandLine, SimulateThenDescribe)
{
    const std::string recording = file("run.csv");
    const Outcome sim = kymora({"simulate", "--duration", "0.5", "--rate", "2000", "--ecg", "--occlusion", "0.1,0.4", "-o", recording});
    ASSERT_EQ(sim.status, 0) << sim.err;
    EXPECT_TRUE(sim.err.empty()) << "no progress for work under a second: " << sim.err;
    EXPECT_TRUE(std::filesystem::exists(recording + ".truth.csv"));

    const Outcome info = kymora({"info", recording});
    ASSERT_EQ(info.status, 0) << info.err;
    for (const char* part : {"duration:  0.5 s in 1 record", "2000", "1000", "ch1", "Pressure", "mmHg", "ch2",
                             "Volume", "µL", "ch3", "ECG", "mV"})
        EXPECT_TRUE(contains(info.out, part)) << part << " in\n" << info.out;
}

TEST_F(CommandLine, InfoGivesEachChannelsStatistics)
{
    const std::string recording = file("small.csv");
    std::ofstream(recording) << "Time (s),Pressure (mmHg),Volume (uL)\n0,1,10\n0.5,3,\n1,8,30\n";
    const Outcome info = kymora({"info", recording});
    ASSERT_EQ(info.status, 0) << info.err;
    // ch1: 1, 3, 8 -> min 1, max 8, mean 4; ch2: 10, missing, 30 -> mean 20.
    EXPECT_TRUE(contains(info.out, "ch1   Pressure  mmHg        3        0        1        8     4")) << info.out;
    EXPECT_TRUE(contains(info.out, "ch2   Volume    uL          3        1       10       30    20")) << info.out;
    EXPECT_TRUE(contains(info.out, "1               0          2        3           1.5")) << info.out;
}

TEST_F(CommandLine, FailedWorkExitsWithOne)
{
    const Outcome missing = kymora({"info", file("absent.csv")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(contains(missing.err, "absent.csv"));
    const std::string bad = file("bad.csv");
    std::ofstream(bad) << "time,a\n0,1\n0.001,x\n";
    const Outcome refused = kymora({"info", bad});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(contains(refused.err, "line 3")) << refused.err;
    std::ofstream(file("plain")) << "a file, not a folder";
    EXPECT_EQ(kymora({"simulate", "--duration", "0.1", "-o", file("plain/x.csv")}).status, 1);
}

TEST_F(CommandLine, ConvertChangesTheDelimiterAndKeepsTheSamples)
{
    const std::string recording = file("run.csv");
    ASSERT_EQ(kymora({"simulate", "--duration", "0.2", "--pressure-noise", "1", "-o", recording}).status, 0);
    const std::string converted = file("run.tsv");
    const Outcome o = kymora({"convert", "--delimiter", "tab", recording, converted});
    ASSERT_EQ(o.status, 0) << o.err;
    std::ifstream in(converted);
    std::string header;
    std::getline(in, header);
    EXPECT_TRUE(contains(header, "\t"));
    EXPECT_FALSE(contains(header, ","));
    const kymora::Document before = kymora::read_recording(recording);
    const kymora::Document after = kymora::read_recording(converted);
    ASSERT_EQ(after.channel_count(), before.channel_count());
    for (std::size_t c = 0; c < before.channel_count(); ++c) {
        const auto& a = before.record(0).channel(c).samples;
        const auto& b = after.record(0).channel(c).samples;
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(a[i], b[i]);
    }
}

// A device's export converted in place keeps its banner lines, as comments before the header,
// and reads back to the same channels and samples.
TEST_F(CommandLine, ConvertInPlaceKeepsTheBannerLines)
{
    const std::string recording = file("export.csv");
    std::ofstream(recording) << "Filter: 25 Hz low pass,,,\n"
                                "Subject 12\n"
                                "Time,Pressure,Volume\n"
                                "s,mmHg,uL\n"
                                "0,1.5,20\n"
                                "0.001,2.5,21\n";
    const Outcome o = kymora({"convert", "-d", "semicolon", recording, recording});
    ASSERT_EQ(o.status, 0) << o.err;
    std::ifstream in(recording);
    std::string first, second, header;
    std::getline(in, first);
    std::getline(in, second);
    std::getline(in, header);
    EXPECT_EQ(first, "# Filter: 25 Hz low pass,,,");
    EXPECT_EQ(second, "# Subject 12");
    EXPECT_EQ(header, "Time (s);Pressure (mmHg);Volume (uL)");
    const kymora::Document after = kymora::read_recording(recording);
    ASSERT_EQ(after.channel_count(), 2u);
    EXPECT_EQ(after.record(0).channel(0).samples[1], 2.5f);
    EXPECT_EQ(after.record(0).channel(1).samples[1], 21.0f);
}

}  // namespace
}  // namespace app
