#include "app/command_line.h"
#include "kymora/document.h"
#include "kymora/recording_file.h"

#include <gtest/gtest.h>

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
        std::ofstream file(recording, std::ios::binary);
        write_recording(document, file);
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

}  // namespace
}  // namespace kymora::calc
