// A text that a recording or a document holds (a channel's title or unit, the ECG event source's
// calculation), quoted by the settings listing, a refusal or any line a command prints, shows its
// control characters as \xNN: an escape sequence does not reach the terminal, and a refusal stays
// one line.

#include "app/tests/analyze_fixture.h"
#include "app/tests/run_kymora.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

using QuotedText = testing::AnalysisFolder;

TEST_F(QuotedText, ControlCharactersOfAStoredTextAreEscapedWhereItIsQuoted)
{
    // examples/occlusion.csv under a heading whose title and unit hold a terminal's reset (the
    // reader takes a heading's control characters, which the writer refuses).
    std::ifstream example(std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv");
    std::string samples((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
    samples.erase(0, samples.find('\n'));
    const std::string recording =
        Script("raw.csv", "Time (s),Pressure (mmHg),Vol\x1B" "cume (\u00B5L\x1B" "c),ECG (mV)" + samples);
    const std::string titled =
        Script("titled.csv", "Time (s),Pressure (mmHg),Vol\x1B" "cume (\u00B5L),ECG (mV)" + samples);
    const std::string separated =
        Script("separated.csv", "Time (s),Pressure (mmHg),Volume (\u00B5L\u2028x),ECG (mV)" + samples);
    const std::string ecg = Out("ecg.kyd");
    const Outcome saved = kymora({"workflow", recording, "--script", Script("wait.txt", "wait 1\n"), "-o", Out("w"),
                                  "--set", "1.1=0", "--set", "1.2=1", "--set", "1.28=1", "--set",
                                  "1.29=Nope(ch3\x1B[2J)", "--save", ecg});
    ASSERT_EQ(saved.status, 0) << saved.err;

    const struct {
        std::vector<std::string> words;
        std::string said;  // on standard output where the command exits 0, else on standard error
    } cases[] = {
        {{"settings", recording, "--set", "1.29=a\x1B[2Jb"}, "string      a\\x1B[2Jb\n"},
        {{"settings", ecg}, "string      Nope(ch3\\x1B[2J)\n"},
        // The calculation of the analysis, with the source it holds.
        {{"analyze", ecg, "-o", Out("a")}, "PVEcgEdpDet(Nope(ch3\\x1B[2J)"},
        // The module's words on a calibration quote the channel's unit.
        {{"settings", recording, "--set", "1.1=0", "--set", "1.2=1", "--set", "1.34=false", "--set", "5.15=1e-12",
          "--set", "5.16=1e5", "--set", "5.17=true"},
         "Can't Apply Calibration: The calibration gives 1 \u00B5L\\x1Bc and 10 \u00B5L\\x1Bc the one value"},
        // A refusal of the channels names them by title and unit.
        {{"analyze", recording, "--pressure", "3", "--volume", "2", "-o", Out("b")},
         "the volume channel 2 (Vol\\x1Bcume) is in \u00B5L\\x1Bc, neither"},
        {{"analyze", recording, "--pressure", "2", "--volume", "3", "-o", Out("c")},
         "(end-diastole: foot of the pressure upstroke before each peak of 20 \u00B5L\\x1Bc or more)"},
        {{"calibrate", titled, "--volume", "2", "--cuvette", "1,0"}, "channel 2 (Vol\\x1Bcume) is already in \u00B5L"},
        // A unit with a line separator, which ends a line where it is shown.
        {{"analyze", separated, "--pressure", "3", "--volume", "2", "-o", Out("d")},
         "is in \u00B5L\\xE2\\x80\\xA8x, neither"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words.back());
        const Outcome outcome = kymora(c.words);
        const std::string& said = outcome.status == 0 ? outcome.out : outcome.err;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find('\x1B'), std::string::npos) << said;
        EXPECT_EQ(said.find("\u2028"), std::string::npos) << said;
        if (outcome.status == 1) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line: " << said;
        }
    }
}

// Every line a command prints that quotes a channel's title or unit escapes it alike: the channel
// table of info, the method lines analyze prints, the warnings of the relations, what calibrate
// says of the channel. Titles and units hold a terminal's clear (ESC [2J) and the C1 CSI (U+009B,
// the bytes C2 9B), which a terminal takes as ESC [. The tables keep the title and unit as the
// recording holds them: loops.csv's headings raw, the comment lines escaped as they always were.
TEST_F(QuotedText, EveryLineACommandPrintsEscapesTheChannelsTitlesAndUnits)
{
    std::ifstream example(std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv");
    std::string samples((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
    samples.erase(0, samples.find('\n'));
    const std::string recording =
        Script("raw.csv", "Time (s),Pres\x1B[2Jsure (mm\u009BHg),Vol\u009Bume (\u00B5L),ECG (mV)" + samples);
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> said;  // on standard output, then standard error
    } cases[] = {
        {{"info", recording}, {"  ch1   Pres\\x1B[2Jsure  mm\\x9BHg", "  ch2   Vol\\x9Bume       \u00B5L"}},
        {{"analyze", recording, "--pressure", "1", "-o", Out("a")},
         {"  pressure: channel 1 (Pres\\x1B[2Jsure, mm\\x9BHg)\n", "  volume: channel 2 (Vol\\x9Bume, \u00B5L)\n",
          // The occlusion's ESPVR and EDPVR meet below 0 mmHg.
          "at a negative pressure", "mm\\x9BHg"}},
        {{"render", recording, "--pressure", "1", "--view", "loop", "-o", Out("loop.png")}, {"mm\\x9BHg"}},
        {{"calibrate", recording, "--pressure", "1:0,0,100,100", "-o", Out("calibrated.csv")},
         {"pressure channel 1 \"Pres\\x1B[2Jsure\": mm\\x9BHg -> mmHg\n", "  points  0mm\\x9BHg = 0, 100mm\\x9BHg = 100\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        const Outcome outcome = kymora(c.words);
        const std::string printed = outcome.out + outcome.err;
        for (const std::string& said : c.said) EXPECT_NE(printed.find(said), std::string::npos) << said << "\n" << printed;
        EXPECT_EQ(printed.find('\x1B'), std::string::npos) << printed;
        EXPECT_EQ(printed.find("\u009B"), std::string::npos) << printed;
    }

    // As the recording holds them, and the comment lines as the tables' writer escapes every one.
    std::ifstream summary(folder / "a" / "summary.csv");
    std::string line;
    std::getline(summary, line);
    EXPECT_EQ(line, "\xEF\xBB\xBF# pressure: channel 1 (Pres\\x1B[2Jsure, mm\\x9BHg)");
    std::getline(summary, line);
    EXPECT_EQ(line, "# volume: channel 2 (Vol\\x9Bume, \u00B5L)");
    std::ifstream loops(folder / "a" / "loops.csv");
    std::getline(loops, line);
    EXPECT_NE(line.find(",Ped (mm\u009BHg),"), std::string::npos) << line;
}

}  // namespace
}  // namespace app
