// Guards the speed work on reading, fitting and writing: the tables of three recordings must
// come out byte for byte as the code before it wrote them (app/tests/golden/); and a document
// file saved with its recording as text opens to the tables it gave then.

#include "app/tests/run_kymora.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

const std::filesystem::path golden = std::filesystem::path(TAVRIN_SOURCE_DIR) / "app" / "tests" / "golden";

std::string file_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct GoldenCase {
    std::string name;
    std::filesystem::path recording;
    std::vector<std::string> options;
};

TEST(GoldenOutput, TablesAreByteForByteThoseKept)
{
    const GoldenCase cases[] = {
        // An occlusion with an ECG, comma-separated.
        {"occlusion", std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv",
            {"--channel", "SW,Ved,dP/dt max"}},
        // A rat with noise on both channels, microlitres as "µL" in the header.
        {"rat_noise", golden / "rat_noise.csv",
            {"--tau", "logistic", "--espvr", "quadratic", "--edpvr", "exponential", "--channel", "PVA,Ved"}},
        // A human at 250 Hz with an ECG, noise and drift, semicolon-separated.
        {"human_ecg", golden / "human_ecg.csv",
            {"--tau", "glantz", "--es", "sine", "--sv", "vmax-vmin", "--channel", "SW"}},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path out =
            std::filesystem::path(::testing::TempDir()) / ("golden_" + c.name + "_" + std::to_string(::getpid()));
        std::vector<std::string> words = {"analyze", c.recording.string(), "-o", out.string()};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const testing::Outcome run = testing::kymora(words);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* table : {"loops.csv", "summary.csv", "relations.csv", "channels.csv"}) {
            const std::string kept = file_text(golden / c.name / table);
            ASSERT_FALSE(kept.empty()) << table;
            EXPECT_TRUE(file_text(out / table) == kept) << table << " differs from " << (golden / c.name / table);
        }
        std::filesystem::remove_all(out);
    }
}

// text_recording.kyd: two records of the noisy rat saved with the pressure calibrated and the
// tau, ESPVR and EDPVR changed; its loops are what `kymora analyze` of the file gave when such
// files were written, its summary and relations those of the same loops with the method lines
// and the lines fitted in two passes.
TEST(GoldenOutput, ADocumentWithItsRecordingAsTextOpensToTheTablesItGave)
{
    const std::filesystem::path out =
        std::filesystem::path(::testing::TempDir()) / ("golden_text_recording_" + std::to_string(::getpid()));
    const std::string document = (golden / "text_recording.kyd").string();
    const testing::Outcome run = testing::kymora({"analyze", document, "-o", out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* table : {"loops.csv", "summary.csv", "relations.csv"}) {
        EXPECT_TRUE(file_text(out / table) == file_text(golden / "text_recording" / table)) << table << " differs";
    }
    std::filesystem::remove_all(out);
}

}  // namespace
}  // namespace app
