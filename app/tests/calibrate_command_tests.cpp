#include "app/tests/run_kymora.h"

#include "foundation/mox_framework_loader.h"
#include "kymora/document.h"
#include "kymora/recording_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

// As kymora's main: the framework library registered before a command runs. The recording has
// a pressure channel in mV and a conductance channel in mS.
class CalibrateCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() { framework = &VSK::LoadMoxFramework(); }
    static void TearDownTestSuite() { framework->Reset(); }

    CalibrateCommand()
    {
        std::filesystem::create_directories(folder);
        std::ofstream(recording) << "Time (ms),Pressure (mV),Conductance (mS)\n"
                                    "0,0.5,1\n1,10.5,2\n2,2.25,3\n3,-1.5,4\n";
    }
    ~CalibrateCommand() override { std::filesystem::remove_all(folder); }

    std::vector<float> Channel(std::size_t channel, std::wstring* unit = nullptr)
    {
        const kymora::Document document = kymora::read_recording(output);
        if (unit != nullptr) *unit = document.channel(channel).unit();
        const auto& samples = document.record(0).channel(channel).samples;
        std::vector<float> values(samples.size());
        samples.read(0, values);
        return values;
    }

    static inline VSK::MoxFrameworkHolder* framework = nullptr;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("calibrate_tests_" + std::to_string(::getpid()));
    const std::string recording = (folder / "in.csv").string();
    const std::string output = (folder / "out.csv").string();
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(CalibrateCommand, TurnsMillivoltsIntoMillimetresOfMercury)
{
    const Outcome run = kymora({"calibrate", recording, "--pressure", "1:0.5,0,10.5,100", "-o", output});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "pressure channel 1 \"Pressure\": mV -> mmHg\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "  points  0.5mV = 0, 10.5mV = 100\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "  line    scale 10, offset -5\n")) << run.out;
    std::wstring unit;
    // 10 x - 5: each exact in a float.
    EXPECT_EQ(Channel(0, &unit), (std::vector<float>{0.0f, 100.0f, 17.5f, -20.0f}));
    EXPECT_EQ(unit, L"mmHg");
    EXPECT_EQ(Channel(1, &unit), (std::vector<float>{1, 2, 3, 4})) << "not calibrated";
    EXPECT_EQ(unit, L"mS");
}

TEST_F(CalibrateCommand, TakesAVolumeThroughTheStepsOfItsWorkflow)
{
    const Outcome run = kymora({"calibrate", recording, "--workflow", "1", "--pressure", "1:0.5,0,10.5,100",
                                "--volume", "2", "--conductance", "1,5,3,11", "--cuvette", "0.5,0.25",
                                "--saline", "0.004", "--alpha", "0.5", "-o", output});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "volume channel 2 \"Conductance\": mS -> \u00B5L\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "volume expression  (0.5 * (3 * ch(2, \"base\") + 2) + 0.25)\n")) << run.out;
    // By hand: conductance 3 x + 2 in mS (d = 1e-3), cuvette 0.5 L/S and 0.25 L in µL
    // (c = 1e-6), saline 0.004 L and alpha 0.5 in µL (m = 1e-6):
    // ((0.5 / 1e-6 × 1e-3 × (3 x + 2) / 1e-3 + 0.25 / 1e-6) - 0.004 / 1e-6) / 0.5.
    std::wstring unit;
    const std::vector<float> volume = Channel(1, &unit);
    EXPECT_EQ(unit, L"\u00B5L");
    const double expected[] = {5492000, 8492000, 11492000, 14492000};
    ASSERT_EQ(volume.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)  // written as floats: within 2^-24
        EXPECT_NEAR(volume[i], expected[i], expected[i] * std::ldexp(1.0, -24)) << i;
}

TEST_F(CalibrateCommand, RefusesAModelThatSaysWhatIsWrong)
{
    const struct {
        std::vector<std::string> options;
        std::string said;
    } refused[] = {
        {{"--pressure", "1:10,0,10,100"},
         "Invalid Calibration Value: The base pressure values cannot be equal."},
        {{"--workflow", "1", "--pressure", "1:0.5,0,10.5,100"},
         "Can't Apply Calibration: Complete the setup step before applying pressure calibration."},
        {{"--volume", "2", "--alpha", "0"}, "Out of Range: Alpha can not be exactly 0.0"},
        {{"--volume", "2", "--pressure", "2:1,2,3,4"},
         "Invalid Channel Selection: The pressure and volume source channels are the same."},
    };
    for (const auto& c : refused) {
        std::vector<std::string> words = {"calibrate", recording, "-o", output};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, 1) << c.said;
        EXPECT_TRUE(Has(run.err, c.said)) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.said;
    }
}

TEST_F(CalibrateCommand, RefusesCommandLinesThatNameNoWork)
{
    const std::vector<std::vector<std::string>> usage = {
        {"calibrate"},
        {"calibrate", recording, "--pressure", "3:1,2,3,4"},
        {"calibrate", recording, "--pressure", "1:1,2,3"},
        {"calibrate", recording, "--cuvette", "1,2"},
        {"calibrate", recording, "--workflow", "7"},
        {"calibrate", recording, "--volume", "2:1"},
        {"calibrate", recording, "--volume", "2", "--known-volume", "4:1,2,3,4"},
    };
    for (const auto& words : usage) EXPECT_EQ(kymora(words).status, 2) << words.back();
    EXPECT_EQ(kymora({"calibrate", (folder / "missing.csv").string()}).status, 1);
}

}  // namespace
}  // namespace app
