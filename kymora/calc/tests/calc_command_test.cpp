/*
 * Drives the calc command the way a user does, but inside the test process: a recording is written
 * to a temporary folder, the command runs on its path, and the exit status and both output streams
 * are compared. The fixture owns the folder and a recording of four samples, and removes the
 * folder afterwards. Evaluation, event export, error reports and the nesting limit are covered.
 */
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

// The command runs as a plain function call between the start and the end of the capture, so a
// test can look at its status and its text together.
Outcome kymora(std::vector<std::string> words)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = app::run_command_line(words);
    // Pushes what is still in the stdio buffers into the capture before it is read.
    std::fflush(stdout);
    std::fflush(stderr);
    std::string out = ::testing::internal::GetCapturedStdout();
    return {status, out, ::testing::internal::GetCapturedStderr()};
}

void WriteRecording(const Document& document, const std::string& path)
{
    // The stream closes when the function returns, so the file is complete before a command opens
    // it.
    std::ofstream file(path, std::ios::binary);
    write_recording(document, file);
}

class CalcCommand : public ::testing::Test {
protected:
    CalcCommand()
    {
        std::filesystem::create_directories(folder);
        Document document;
        document.add_channel(L"Pressure", L"mmHg");
        // A period of 0.5 s puts the four samples at 0, 0.5, 1 and 1.5 s, the times in the
        // expected rows.
        document.add_record(0.0, 0.5);
        document.append_samples(0, 0, std::vector<float>{1, 2, 3, 4});
        WriteRecording(document, recording);
    }
    ~CalcCommand() override { std::filesystem::remove_all(folder); }

    // The process id keeps test runs that go on at the same time apart. This member must stay
    // above the recording path, which is built from it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kymora_calc_tests_" + std::to_string(::getpid()));
    const std::string recording = (folder / "ramp.csv").string();
};

// A missing sample is NaN, as in the recording files.
TEST_F(CalcCommand, WritesTheSamplesOfAnExpressionAsCsv)
{
    // In the first case tick 1 gives 2 * 2 + 0.5 = 4.5. In the second the factor is 1 before 0.9 s
    // and 0 after it, so ticks 2 and 3 divide 0 by 0 and give NaN.
    const struct {
        const char* expression;
        const char* rows;
    } cases[] = {
        {"ch1 * 2 + t", "1,0,0,2\n1,1,0.5,4.5\n1,2,1,7\n1,3,1.5,9.5\n"},
        {"ch1 * (1 - threshold(t, 0.9)) / (1 - threshold(t, 0.9))", "1,0,0,1\n1,1,0.5,2\n1,2,1,NaN\n1,3,1.5,NaN\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = kymora({"calc", recording, c.expression});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, std::string("record,tick,time,value\n") + c.rows);
    }
}

// sin(2π·5·t) over 1 s at 1 kHz peaks at t = 0.05 + 0.2k; each peak rises 1 from the start
// or 2 from the trough before it and falls 2 after it (the last 1.03 by the record's end), more
// than the height of 0.5: five events, at ticks 50, 250, 450, 650 and 850, each of value 1.
TEST_F(CalcCommand, WritesEventsToAFileAndCountsThem)
{
    Document document;
    document.add_channel(L"Unused", L"");
    document.add_record(0.0, 0.001);
    // The expression reads no channel; these samples just make the record 1 s long.
    document.append_samples(0, 0, std::vector<float>(1000, 0.0f));
    const std::string second = (folder / "second.csv").string();
    WriteRecording(document, second);
    const std::string csv = (folder / "events.csv").string();
    const Outcome outcome = kymora({"calc", second, "CMPeakDet(sin(2 * pi * 5 * t), 0.5, 0)", "--csv", csv});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "record 1: 5 events\n");
    std::ifstream in(csv);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // One heading and five events.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "record,tick,time,fraction,value");
    for (std::size_t k = 0; k < 5; ++k) {
        // k = 0 gives tick 50 and k = 4 gives tick 850.
        const int tick = 50 + 200 * static_cast<int>(k);
        std::stringstream row(lines[k + 1]);
        std::string record, at, time, fraction, value;
        std::getline(row, record, ',');
        std::getline(row, at, ',');
        std::getline(row, time, ',');
        std::getline(row, fraction, ',');
        std::getline(row, value, ',');
        EXPECT_EQ(record, "1");
        EXPECT_EQ(std::stoi(at), tick) << lines[k + 1];
        EXPECT_NEAR(std::stod(time), tick * 0.001, 1e-12);
        EXPECT_EQ(fraction, "0");
        EXPECT_NEAR(std::stod(value), 1.0, 1e-6);
    }
}

TEST_F(CalcCommand, ShowsWhereARefusedExpressionGoesWrong)
{
    Outcome outcome = kymora({"calc", recording, "sin(ch1,)"});
    EXPECT_EQ(outcome.status, 1);
    // The caret line has the two spaces of the indent and eight more, which puts the mark under
    // the closing parenthesis, column 9.
    EXPECT_NE(outcome.err.find("  sin(ch1,)\n          ^\n"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("column 9: sin: argument 2 is empty"), std::string::npos) << outcome.err;

    // The recording has a single record. A bad record number or a missing expression gives status
    // 2, while an expression that is refused gives 1.
    outcome = kymora({"calc", recording, "ch1", "--record", "2"});
    EXPECT_EQ(outcome.status, 2);
    outcome = kymora({"calc", recording});
    EXPECT_EQ(outcome.status, 2);
}

TEST_F(CalcCommand, RunsALongChainOfOperatorsAndRefusesOneBeyondTheDepthLimit)
{
    std::string sum = "ch1";
    // Exactly 1000 operators, the most that is accepted, over 1001 terms: the first sample, 1,
    // sums to 1001 and the last, 4, to 4004.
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
    // The operators stand at the even columns, so number 1001, the first beyond the limit, is at
    // column 2002.
    for (int i = 1; i < 18000; ++i)
        flat += "+1";
    outcome = kymora({"calc", recording, flat});
    EXPECT_EQ(outcome.status, 1);
    // On failure just the last 200 characters are shown, as the message may quote the whole long
    // expression.
    EXPECT_NE(outcome.err.find("column 2002: the expression nests deeper than 1000 levels"), std::string::npos)
        << outcome.err.substr(outcome.err.size() - std::min<std::size_t>(outcome.err.size(), 200));
}

}  // namespace
}  // namespace kymora::calc
