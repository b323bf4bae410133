#include "app/tests/run_kymora.h"

#include "foundation/mox_framework_loader.h"
#include "kymora/document.h"
#include "kymora/recording_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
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

bool Mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(CalibrateCommand, TurnsMillivoltsIntoMillimetresOfMercury)
{
    const Outcome run = kymora({"calibrate", recording, "--pressure", "1:0.5,0,10.5,100", "-o", output});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Mentions(run.out, "pressure channel 1 \"Pressure\": mV -> mmHg\n")) << run.out;
    EXPECT_TRUE(Mentions(run.out, "  points  0.5mV = 0, 10.5mV = 100\n")) << run.out;
    EXPECT_TRUE(Mentions(run.out, "  line    scale 10, offset -5\n")) << run.out;
    std::wstring unit;
    // 10 x - 5: each exact in a float.
    EXPECT_EQ(Channel(0, &unit), (std::vector<float>{0.0f, 100.0f, 17.5f, -20.0f}));
    EXPECT_EQ(unit, L"mmHg");
    EXPECT_EQ(Channel(1, &unit), (std::vector<float>{1, 2, 3, 4})) << "not calibrated";
    EXPECT_EQ(unit, L"mS");
}

// Every value is typed in the unit the channel shows at its step (or with its own unit), the
// workflow on or off. Channels: 2 in mS, 3 in mL, 4 in µL; samples x. Each expected value is
// worked out by hand from the steps' lines: a two-point line, the cuvette line in µL per unit of
// conductance shown, the parallel volume subtracted, alpha divided by.
TEST_F(CalibrateCommand, TakesEveryValueInTheUnitTheChannelShows)
{
    std::ofstream(recording) << "Time (ms),Pressure (mV),Conductance (mS),Volume (mL),Volume (uL)\n"
                                "0,0.5,1,116.81,100\n1,10.5,2,50,200\n2,2.25,3,20,300\n3,-1.5,4,10,400\n";
    const std::vector<std::string> setup = {"--pressure", "1:0.5,0,10.5,100"};
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::size_t channel;
        std::wstring unit;
        std::vector<double> expected;
    } cases[] = {
        // (x - 40) / 1.2 mL: 116.81 mL gives 76.81 / 1.2 = 64.0083 mL.
        {"mL, workflow 2", {"--workflow", "2", "--volume", "3", "--volume-points", "0,0,100,100", "--saline", "40",
                            "--alpha", "1.2"}, 2, L"mL", {76.81 / 1.2, 10.0 / 1.2, -20.0 / 1.2, -25.0}},
        {"mL, workflow 2, units typed", {"--workflow", "2", "--volume", "3", "--volume-points", "0,0,100,0.1L",
                                         "--saline", "40000uL", "--alpha", "1.2"}, 2, L"mL",
         {76.81 / 1.2, 10.0 / 1.2, -20.0 / 1.2, -25.0}},
        // The workflow off: x - 40 in the channel's own mL.
        {"mL, workflow off", {"--volume", "3", "--saline", "40"}, 2, L"mL", {76.81, 10, -20, -30}},
        // 1000 µL = 1 mL: x / 1000 mL, less 0.02 mL, halved.
        {"uL into mL, workflow 2", {"--workflow", "2", "--volume", "4", "--volume-points", "0,0,1000,1:mL",
                                    "--saline", "0.02", "--alpha", "2"}, 3, L"mL", {0.04, 0.09, 0.14, 0.19}},
        {"uL, workflow off", {"--volume", "4", "--saline", "25"}, 3, L"uL", {75, 175, 275, 375}},
        // Conductance 3 x + 2 mS, then 500 µL per mS + 250 µL, less 1000 µL, over 0.5.
        {"mS, workflow 1", {"--workflow", "1", "--volume", "2", "--conductance", "1,5,3,11", "--cuvette", "500,250",
                            "--saline", "1000", "--alpha", "0.5"}, 1, L"\u00B5L", {3500, 6500, 9500, 12500}},
        // The workflow off: the channel's own mS into 500 x + 250 µL.
        {"mS, workflow off", {"--volume", "2", "--cuvette", "500,250"}, 1, L"\u00B5L", {750, 1250, 1750, 2250}},
        // The admittance magnitude's calibrated values in mS, its default: 10 x mS.
        {"magnitude", {"--magnitude", "2:1,10,2,20"}, 1, L"mS", {10, 20, 30, 40}},
        // Rho: V = L² ρ G. A segment of 5 mm in 1.4 ohm-m blood over G = x mS:
        // 2.5e-5 m² × 1.4 ohm-m × 1e-3 x S = 3.5e-8 x m³ = 0.035 x mL.
        {"mS, workflow 6, rho", {"--workflow", "6", "--volume", "2", "--rho", "0.005,1.4"}, 1, L"mL",
         {0.035, 0.07, 0.105, 0.14}},
        // The same over the conductance 3 x + 2 mS, less 0.05 mL, over 0.5.
        {"mS, workflow 6, conductance, rho, saline, alpha", {"--workflow", "6", "--volume", "2", "--conductance",
                                                              "1,5,3,11", "--rho", "0.005,1.4", "--saline", "0.05",
                                                              "--alpha", "0.5"},
         1, L"mL", {0.25, 0.46, 0.67, 0.88}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> words = {"calibrate", recording, "-o", output};
        words.insert(words.end(), setup.begin(), setup.end());
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = kymora(words);
        ASSERT_EQ(run.status, 0) << run.err;
        std::wstring unit;
        const std::vector<float> volume = Channel(c.channel, &unit);
        EXPECT_EQ(unit, c.unit);
        ASSERT_EQ(volume.size(), c.expected.size());
        // Samples read and written as floats (2^-24 relative each) and a few operations in
        // double: far within a millionth.
        for (std::size_t i = 0; i < volume.size(); ++i)
            EXPECT_NEAR(volume[i], c.expected[i], 1e-6 * std::max(1.0, std::abs(c.expected[i]))) << i;
    }
}

// The text with its channel reference as x and each number as #, and the numbers in order.
struct NumberedText {
    std::string shape;
    std::vector<double> numbers;
};

NumberedText Numbered(std::string text)
{
    for (std::size_t at = text.find("ch(2, \"base\")"); at != std::string::npos; at = text.find("ch(2, \"base\")"))
        text.replace(at, 13, "x");
    static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?(e[-+]?[0-9]+)?)");
    NumberedText numbered;
    std::size_t last = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
        numbered.shape += text.substr(last, static_cast<std::size_t>(it->position()) - last) + "#";
        numbered.numbers.push_back(std::stod(it->str()));
        last = static_cast<std::size_t>(it->position() + it->length());
    }
    numbered.shape += text.substr(last);
    return numbered;
}

// The volume channel's block names every step that makes its volume, each with its numbers, in
// the words of analyze's method line, after the calculation text of the raw and cuvette lines in
// their base unit: the conductance of workflow 6 in S before the prefix, rho, saline and alpha,
// the volume of workflow 5 in L before the prefix, saline and alpha. It printed that text alone
// as the "volume expression". Channel 2 is read in mS: the conductance 3 x + 2 mS is
// 0.003 x + 0.002 S.
TEST_F(CalibrateCommand, TheVolumeChannelsStepsNameTheWholeVolume)
{
    const std::vector<std::string> setup = {"--pressure", "1:0.5,0,10.5,100", "--volume", "2", "--conductance",
                                            "1,5,3,11", "--saline", "0.05", "--alpha", "0.5"};
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string shape;
        std::vector<double> numbers;
    } cases[] = {
        // mL = L² ρ G[S] × 10^6 = L² ρ G[mS] / 0.001.
        {"workflow 6",
         {"--workflow", "6", "--rho", "0.005,1.4"},
         "(# * x + #) S, the conductance line of x in mS; in mS, divided by #; in mL by rho, times the segment "
         "length # m squared and the resistivity # ohm-m, divided by #; less the parallel volume # mL; divided by "
         "alpha #",
         {0.003, 0.002, 0.001, 0.005, 1.4, 0.001, 0.05, 0.5}},
        // 500 µL per mS + 250 µL: 0.5 L per S + 0.00025 L.
        {"workflow 5",
         {"--workflow", "5", "--cuvette", "500,250"},
         "(# * (# * x + #) + #) L, the conductance line and then the cuvette line of x in mS; in \u00B5L, divided "
         "by #; less the parallel volume # \u00B5L; divided by alpha #",
         {0.5, 0.003, 0.002, 0.00025, 1e-6, 0.05, 0.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> words = {"calibrate", recording};
        words.insert(words.end(), setup.begin(), setup.end());
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = kymora(words);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(Mentions(run.out, "volume expression")) << run.out;
        const std::string label = "\n  steps   ";
        const std::size_t at = run.out.find(label);
        ASSERT_NE(at, std::string::npos) << run.out;
        const std::size_t start = at + label.size();
        const NumberedText steps = Numbered(run.out.substr(start, run.out.find('\n', start) - start));
        EXPECT_EQ(steps.shape, c.shape);
        ASSERT_EQ(steps.numbers.size(), c.numbers.size());
        // The lines' numbers are worked out from the points in double: a few ulps.
        for (std::size_t i = 0; i < c.numbers.size(); ++i)
            EXPECT_NEAR(steps.numbers[i], c.numbers[i], 1e-12 * c.numbers[i]) << i;
    }
}

// A step the workflow does not use, a step into volume on a channel already in one and a value
// in a unit of another kind are usage errors, and nothing is written.
TEST_F(CalibrateCommand, RefusesStepsAndUnitsThatDoNotFitTheChannel)
{
    std::ofstream(recording) << "Time (ms),Pressure (mV),Conductance (mS),Volume (mL)\n0,0.5,1,10\n1,10.5,2,20\n";
    const struct {
        std::vector<std::string> options;
        std::string said;
    } refused[] = {
        {{"--volume", "3", "--alpha", "1.2"}, "--alpha: the workflow off does not use this step"},
        {{"--workflow", "2", "--volume", "3", "--cuvette", "1,2"}, "--cuvette: workflow 2 does not use this step"},
        {{"--volume", "3", "--cuvette", "1,2"}, "--cuvette: channel 3 (Volume) is already in mL, a volume"},
        {{"--workflow", "1", "--volume", "3", "--conductance", "1,2,3,4"}, "--conductance: channel 3 (Volume) is"},
        {{"--volume", "3", "--saline", "4S"}, "--saline: S is no unit of L: give the value in mL"},
        {{"--workflow", "2", "--volume", "3", "--volume-points", "1,2,3,4:mS"}, "--volume-points: mS is no unit of L"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> words = {"calibrate", recording, "-o", output, "--pressure", "1:0.5,0,10.5,100"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, 2) << c.said;
        EXPECT_TRUE(Mentions(run.err, c.said)) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.said;
    }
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
        {{"--workflow", "2", "--pressure", "1:0.5,0,10.5,100", "--volume", "2", "--volume-points", "0,0,1,1",
          "--alpha", "0"},
         "Out of Range: Alpha can not be exactly 0.0"},
        {{"--volume", "2", "--pressure", "2:1,2,3,4"},
         "Invalid Channel Selection: The pressure and volume source channels are the same."},
        // The rho step's length is typed in metres, its rho in ohm-metres.
        {{"--workflow", "6", "--pressure", "1:0.5,0,10.5,100", "--volume", "2", "--rho", "5,1.4"},
         "setting 19.89 '5' was refused: Out of Range: The segment length must lie between 0.5 mm and 200 mm "
         "(0.0005 m and 0.2 m)."},
        {{"--workflow", "6", "--pressure", "1:0.5,0,10.5,100", "--volume", "2", "--rho", "30,1.4"},
         "setting 19.89 '30' was refused: Out of Range: The segment length must lie between 0.5 mm and 200 mm"},
        {{"--workflow", "6", "--pressure", "1:0.5,0,10.5,100", "--volume", "2", "--rho", "0.03,14"},
         "setting 19.90 '14' was refused: Out of Range: Rho must lie between 0.3 and 10 ohm-m."},
        {{"--workflow", "6", "--pressure", "1:0.5,0,10.5,100", "--volume", "2", "--rho", "0.03,0"},
         "setting 19.90 '0' was refused: Out of Range: Rho must lie between 0.3 and 10 ohm-m."},
        {{"--workflow", "6", "--pressure", "1:0.5,0,10.5,100", "--volume", "2", "--rho", "0,1.4"},
         "refused: Can't Apply Calibration: Choose a catheter segment, or enter its length, before applying Rho calibration."},
    };
    for (const auto& c : refused) {
        std::vector<std::string> words = {"calibrate", recording, "-o", output};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, 1) << c.said;
        EXPECT_TRUE(Mentions(run.err, c.said)) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.said;
    }
}

// A line's scale is taken whenever it is a normal double, however small its calibrated values:
// the channel's units read the points back from their texts, which carry them. A scale or an
// offset no units can hold is refused saying which and why. The scale is the points' rise over
// their run, in mmHg per mV.
TEST_F(CalibrateCommand, TakesAnyNormalScaleAndSaysWhyItRefusesOthers)
{
    const struct {
        const char* points;
        double scale;
    } taken[] = {
        {"1:0,0,1,1e-16", 1e-16}, {"1:0,0,1,2e-16", 2e-16}, {"1:0,0,1,1e-20", 1e-20},
        {"1:0,0,1,1e-30", 1e-30}, {"1:0,0,1e20,1", 1e-20},  {"1:0,1e-16,1,3e-16", 2e-16},
    };
    for (const auto& c : taken) {
        SCOPED_TRACE(c.points);
        const Outcome run = kymora({"calibrate", recording, "--pressure", c.points, "-o", output});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::size_t at = run.out.find("  line    scale ");
        ASSERT_NE(at, std::string::npos) << run.out;
        // The texts carry fifteen digits of each point: the scale within a few roundings of them.
        EXPECT_NEAR(std::stod(run.out.substr(at + 16)), c.scale, 1e-13 * c.scale) << run.out;
        const std::vector<float> pressure = Channel(0);
        const std::vector<double> raw = {0.5, 10.5, 2.25, -1.5};
        const double offset = std::string(c.points) == "1:0,1e-16,1,3e-16" ? 1e-16 : 0.0;
        ASSERT_EQ(pressure.size(), raw.size());
        // Each sample a float of the line's value: 2^-24 of it.
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const double expected = c.scale * raw[i] + offset;
            EXPECT_NEAR(pressure[i], expected, 1e-7 * std::abs(expected)) << i;
        }
    }
    // Points of fifteen significant digits, where the integer digits of 1e30 and 1e32 ran to 31
    // and 33 (the double nearest 1e30 is 1000000000000000019884624838656).
    const Outcome large = kymora({"calibrate", recording, "--pressure", "1:0,0,1e30,1e32", "-o", output});
    ASSERT_EQ(large.status, 0) << large.err;
    EXPECT_TRUE(Mentions(large.out, "  points  0mV = 0, 1e30mV = 1e32\n")) << large.out;
    EXPECT_EQ(Channel(0), (std::vector<float>{50.0f, 1050.0f, 225.0f, -150.0f})) << "100 x, each exact in a float";
    const struct {
        const char* points;
        std::string said;
    } refused[] = {
        {"1:0,0,1e300,1e-10", "--pressure: the points give a scale of 1e-310 mmHg per mV, which no channel's units can "
                              "hold: a scale's size must lie between 2.2250738585072014e-308 and "
                              "1.7976931348623157e+308 mmHg per mV"},
        {"1:1,0,1.0000000001,1e300", "--pressure: the points give a scale of inf mmHg per mV, which no channel's "
                                     "units can hold"},
        // 1e308 over 5e9 mV is 2e298 mmHg per mV, and 1e10 mV of it overflows.
        {"1:1e10,0,1.5e10,1e308", "--pressure: the points give an offset of -inf mmHg, which no channel's units can "
                                "hold: it must be a finite number"},
        // Scales a double holds, whose samples no float does: 10.5 mV of 1e38 mmHg per mV is
        // 1.05e39 mmHg, past the largest float, (2 - 2^-23) 2^127.
        {"1:0,0,1,1e38", "refused: setting 2.7 holds true: Can't Apply Calibration: Calibrated, the samples of "
                         "channel 1, from -1.5 mV to 10.5 mV, would read -1.5e+38 mmHg to 1.05e+39 mmHg, beyond the "
                         "3.40282e+38 mmHg a recording holds."},
        {"1:0,0,1,1e300", "refused: setting 2.7 holds true: Can't Apply Calibration: Calibrated, the samples of "
                          "channel 1, from -1.5 mV to 10.5 mV, would read -1.5e+300 mmHg to 1.05e+301 mmHg"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.points);
        std::filesystem::remove(output);
        const Outcome run = kymora({"calibrate", recording, "--pressure", c.points, "-o", output});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Mentions(run.err, c.said)) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

// kymora analyze and render take the pressure's line as RAW:MMHG,RAW:MMHG: a line no channel's
// units can hold is refused there in calibrate's words (exit status 1), where they said only
// that the module could not calibrate the channel; equal points, and samples the line would
// carry past the largest float, are the model's to refuse.
TEST_F(CalibrateCommand, AnalyzeAndRenderRefuseALineNoUnitsCanHoldInCalibratesWords)
{
    const struct {
        const char* calibration;  // analyze's and render's --pressure-cal
        const char* points;       // the same line as calibrate's --pressure; null: the model refuses it
        std::string said;         // after the option
    } refused[] = {
        {"0:0,1e300:1e-10", "1:0,0,1e300,1e-10",
         ": the points give a scale of 1e-310 mmHg per mV, which no channel's units can hold: a scale's size must lie "
         "between 2.2250738585072014e-308 and 1.7976931348623157e+308 mmHg per mV"},
        {"1:0,1.0000000001:1e300", "1:1,0,1.0000000001,1e300",
         ": the points give a scale of inf mmHg per mV, which no channel's units can hold"},
        {"1e10:0,1.5e10:1e308", "1:1e10,0,1.5e10,1e308",
         ": the points give an offset of -inf mmHg, which no channel's units can hold: it must be a finite number"},
        {"0:0,1:1e38", nullptr,
         ": the model refused the change: setting 2.7 holds true: Can't Apply Calibration: Calibrated, the samples "
         "of channel 1, from -1.5 mV to 10.5 mV, would read -1.5e+38 mmHg to 1.05e+39 mmHg, beyond the "
         "3.40282e+38 mmHg a recording holds."},
        {"0.5:0,10.5:0", nullptr,
         ": the model refused the change: Invalid Calibration Value: The converted pressure values cannot be equal."},
    };
    const std::string png = (folder / "loop.png").string();
    const std::string analysed = (folder / "analysed").string();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.calibration);
        if (c.points != nullptr) {
            const Outcome calibrated = kymora({"calibrate", recording, "--pressure", c.points, "-o", output});
            EXPECT_EQ(calibrated.status, 1);
            EXPECT_TRUE(Mentions(calibrated.err, "kymora calibrate: --pressure" + c.said)) << calibrated.err;
        }
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"analyze", recording, "--pressure-cal", c.calibration, "-o", analysed},
              std::vector<std::string>{"render", recording, "--view", "loop", "--pressure-cal", c.calibration, "-o",
                                       png}}) {
            SCOPED_TRACE(words[0]);
            const Outcome run = kymora(words);
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(Mentions(run.err, "kymora " + words[0] + ": --pressure-cal" + c.said)) << run.err;
        }
        EXPECT_FALSE(std::filesystem::exists(analysed));
        EXPECT_FALSE(std::filesystem::exists(png));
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
