#include "app/command_line.h"
#include "kymora/document.h"
#include "kymora/recording_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace kymora::calc {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome kymora(std::vector<std::string> words)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = app::run_command_line(words);
    std::fflush(stdout);
    std::fflush(stderr);
    std::string out = ::testing::internal::GetCapturedStdout();
    return {status, out, ::testing::internal::GetCapturedStderr()};
}

class CalcCommand : public ::testing::Test {
protected:
    CalcCommand()
    {
        std::filesystem::create_directories(folder);
        Document document;
        document.add_channel(L"Pressure", L"mmHg");
        document.add_record(0.0, 0.5);
        document.append_samples(0, 0, std::vector<float>{1, 2, 3, 4});
        write_recording(document, recording);
    }
    ~CalcCommand() override { std::filesystem::remove_all(folder); }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kymora_calc_tests_" + std::to_string(::getpid()));
    const std::string recording = (folder / "ramp.csv").string();
};

TEST_F(CalcCommand, WritesTheSamplesOfAnExpressionAsCsv)
{
    const Outcome outcome = kymora({"calc", recording, "ch1 * 2 + t"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "record,tick,time,value\n"
                           "1,0,0,2\n"
                           "1,1,0.5,4.5\n"
                           "1,2,1,7\n"
                           "1,3,1.5,9.5\n");
}

TEST_F(CalcCommand, WritesEventsToAFileAndCountsThem)
{
    const std::string csv = (folder / "events.csv").string();
    const Outcome outcome = kymora({"calc", recording, "CMPeakDet(ch1 * -1 + 10 * threshold(t, 0.9), 1, 0)", "--csv", csv});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::ifstream in(csv);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "record,tick,time,fraction,value");
    EXPECT_NE(outcome.out.find("record 1:"), std::string::npos);
}

TEST_F(CalcCommand, ShowsWhereARefusedExpressionGoesWrong)
{
    Outcome outcome = kymora({"calc", recording, "sin(ch1,)"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("  sin(ch1,)\n          ^\n"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("column 9: sin: argument 2 is empty"), std::string::npos) << outcome.err;

    outcome = kymora({"calc", recording, "ch1", "--record", "2"});
    EXPECT_EQ(outcome.status, 2);
    outcome = kymora({"calc", recording});
    EXPECT_EQ(outcome.status, 2);
}

TEST_F(CalcCommand, RunsALongChainOfOperatorsAndRefusesOneBeyondTheDepthLimit)
{
    std::string sum = "ch1";
    for (int i = 0; i < 1000; ++i)
        sum += "+ch1";
    Outcome outcome = kymora({"calc", recording, sum});
    ASSERT_EQ(outcome.status, 0) << outcome.err.substr(0, 200);
    EXPECT_EQ(outcome.out, "record,tick,time,value\n"
                           "1,0,0,1001\n"
                           "1,1,0.5,2002\n"
                           "1,2,1,3003\n"
                           "1,3,1.5,4004\n");

    // 18,000 terms once overflowed the stack.
    std::string flat = "1";
    for (int i = 1; i < 18000; ++i)
        flat += "+1";
    outcome = kymora({"calc", recording, flat});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("column 2002: the expression nests deeper than 1000 levels"), std::string::npos)
        << outcome.err.substr(outcome.err.size() - std::min<std::size_t>(outcome.err.size(), 200));
}

}  // namespace
}  // namespace kymora::calc
