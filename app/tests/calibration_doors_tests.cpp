// A calibration the module's calibrator cannot apply to the volume channel (a parallel volume
// that leaves every raw value one volume, or all of the channel's samples one float) is refused
// at every door, in the same words: a macro, a typed --set, kymora calibrate; a document saved
// with one opens with it withdrawn, saying so; and analyze and render refuse to show volumes
// under a method line that names a calibration the channel cannot carry.

#include "app/tests/analyze_fixture.h"
#include "app/tests/run_kymora.h"

#include "foundation/marker_nan.h"
#include "kymora/documentfile/document_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

bool Tells(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string LittleEndian(std::int32_t word) { return std::string(reinterpret_cast<const char*>(&word), 4); }
std::string LittleEndian(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return std::string(reinterpret_cast<const char*>(&bits), 8);
}

// As the module writes a number in its words: six significant digits.
std::string InTheModulesWords(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// A simulated mouse with its volume in volts (one volt a microlitre, 20 to 40 V) and a third
// channel in volts that spans a tenth of a volt; the workflow off, as the cuvette and saline
// calibrations apply without it.
class CalibrationDoors : public testing::AnalysisFolder {
protected:
    CalibrationDoors()
    {
        kymora::Document recording = testing::VolumeInVolts(testing::OccludedMouse(), [](double v) { return v; });
        std::vector<float> flat(recording.record_length(0));
        for (std::size_t i = 0; i < flat.size(); ++i) flat[i] = static_cast<float>(0.1 * i / (flat.size() - 1));
        recording.add_channel(L"Flat", L"V");
        recording.append_samples(0, 2, flat);
        std::vector<float> volume(recording.record_length(0));
        recording.record(0).channel(1).samples.read(0, volume);
        lowest = *std::min_element(volume.begin(), volume.end());
        highest = *std::max_element(volume.begin(), volume.end());
        mouse = Write("mouse.csv", recording);
        const Outcome analysed = kymora({"analyze", mouse, "--pressure", "1", "--volume", "2", "-o", Out("analysed"),
                                         "--save", Out("on.kyd")});
        EXPECT_EQ(analysed.status, 0) << analysed.err;
        const Outcome off = kymora({"workflow", Out("on.kyd"), "--script", Script("wait.txt", "wait 1\n"), "-o",
                                    Out("walked"), "--workflow-type", "0", "--save", document});
        EXPECT_EQ(off.status, 0) << off.err;
    }

    // The document with the saline calibration applied over a parallel volume, as builds before
    // these refusals saved it: the saline record (the parallel volume, then its flag) changed
    // in the module's state stream.
    std::string SavedWithSaline(double parallel) const
    {
        kymora::DocumentFile file = kymora::read_document_file(document);
        for (kymora::ModuleStream& stream : file.streams) {
            if (stream.index != 0) continue;
            const std::string saline = LittleEndian(std::int32_t{6}) + LittleEndian(Tavrin::NoValueNaN) + '\0';
            const std::size_t at = stream.bytes.find(saline);
            EXPECT_NE(at, std::string::npos) << "no blank saline record in the saved stream";
            stream.bytes.replace(at, saline.size(), LittleEndian(std::int32_t{6}) + LittleEndian(parallel) + '\1');
        }
        const std::string path = Out("saline.kyd");
        const std::string bytes = kymora::document_file_bytes(file.recording, file.streams);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    const std::string document = Out("off.kyd");
    std::string mouse;
    float lowest = 0.0f;
    float highest = 0.0f;
};

TEST_F(CalibrationDoors, ACalibrationTheCalibratorCannotApplyIsRefusedAtEveryDoorSayingWhy)
{
    // 1 V and 10 V less 1e19 V are the one double; 1e13 V less, the samples one float.
    const std::string cannot = "Can't Apply Calibration: ";
    const std::string oneValue =
        cannot + "The calibration gives 1 V and 10 V the one value -1e+19 V, so that every sample would read alike.";
    const std::string alike = cannot + "Calibrated, the samples of channel 2, from " + InTheModulesWords(lowest) +
                              " V to " + InTheModulesWords(highest) + " V, would all read -1e+13 V.";
    // A parallel volume of 1e7 V leaves the volume's samples apart, but not the flat channel's.
    const Outcome kept = kymora({"macro", document, "ApplyTavrinSalineCalibration(1e7)", "--save", Out("1e7.kyd")});
    ASSERT_EQ(kept.status, 0) << kept.err;
    const std::string flatAlike = "the volume calibration cannot be applied to channel 3: " + cannot +
                                  "Calibrated, the samples of channel 3, from 0 V to 0.1 V, would all read -1e+07 V.";
    const struct {
        std::vector<std::string> words;
        int status;
        std::string said;
    } doors[] = {
        {{"macro", document, "ApplyTavrinSalineCalibration(1e19)"},
         1,
         "kymora macro: ApplyTavrinSalineCalibration refused the call: setting 6.19 may not hold true: " + oneValue},
        {{"macro", document, "ApplyTavrinSalineCalibration(1e13)"},
         1,
         "kymora macro: ApplyTavrinSalineCalibration refused the call: setting 6.19 may not hold true: " + alike},
        {{"settings", document, "--set", "6.18=1e13", "--set", "6.19=true"},
         1,
         "kymora settings: --set 6.19=true: the model refused the change: setting 6.19 holds true: " + alike},
        {{"calibrate", mouse, "--volume", "2", "--saline", "1e19"},
         1,
         "kymora calibrate: refused: setting 6.19 holds true: " + oneValue},
        {{"calibrate", mouse, "--volume", "2", "--saline", "1e13"},
         1,
         "kymora calibrate: refused: setting 6.19 holds true: " + alike},
        {{"analyze", SavedWithSaline(1e19), "-o", Out("withdrawn")},
         0,
         "kymora analyze: warning: " + Out("saline.kyd") +
             ": Saline calibration is withdrawn: setting 6.19 held true: " + oneValue},
        {{"analyze", Out("1e7.kyd"), "--volume", "3", "-o", Out("flat")}, 1, "kymora analyze: " + flatAlike},
        {{"render", Out("1e7.kyd"), "--volume", "3", "--view", "loop", "-o", Out("flat.png")},
         1,
         "kymora render: " + flatAlike},
    };
    for (const auto& door : doors) {
        SCOPED_TRACE(door.words[0] + " " + door.words.back());
        const Outcome run = kymora(door.words);
        EXPECT_EQ(run.status, door.status) << run.err;
        EXPECT_TRUE(Tells(run.err, door.said)) << run.err;
    }
    // The document opened without the calibration, and its tables show the volumes it names.
    const Outcome listed = kymora({"settings", Out("saline.kyd")});
    EXPECT_TRUE(Tells(listed.out, "  6.19   saline calibration applied           bool        false\n")) << listed.out;
    std::ifstream summary(Out("withdrawn") + "/summary.csv");
    const std::string table((std::istreambuf_iterator<char>(summary)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(Tells(table, "# volume: channel 2 (Volume, V)\n")) << table;
    EXPECT_FALSE(std::filesystem::exists(Out("flat")));
    EXPECT_FALSE(std::filesystem::exists(Out("flat.png")));
}

}  // namespace
}  // namespace app
