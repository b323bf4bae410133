// `kymora render --view cuvette`: the wells of a file fitted and applied, the volume channel's
// units then as `kymora calibrate` gives them for the same line, the view's copies and its copy
// dialog, and what it refuses.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"
#include "app/text_output.h"
#include "foundation/number_format.h"
#include "kymora/document.h"
#include "kymora/graphservices/graph_services.h"
#include "platform/win32/standin_image.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::FileText;
using testing::kymora;
using testing::Outcome;

// Five wells of 38.5 to 190.3 µL whose conductances (2 to 8 mS, in mS as the view's table shows
// them) lie on V = 25.3 G - 12.1 in µL and mS, each measured twice.
constexpr const char* Wells = "# volume (uL), conductances (mS)\n"
                              "38.5, 2, 2\n"
                              "76.45, 3.5, 3.5\n"
                              "114.4, 5, 5\n"
                              "152.35, 6.5, 6.5\n"
                              "190.3, 8, 8\n";

// The lines of a text from the first one that starts with `first`, `count` of them.
std::vector<std::string> LinesFrom(const std::string& text, const std::string& first, std::size_t count)
{
    std::vector<std::string> lines;
    std::size_t at = text.find(first);
    while (at != std::string::npos && lines.size() < count) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? end : end + 1;
    }
    return lines;
}

// The values of a units listing's points line: "  points  1mS = 13.2, 10mS = 240.9".
std::vector<double> PointValues(const std::string& line)
{
    std::vector<double> values;
    for (std::size_t at = line.find("= "); at != std::string::npos; at = line.find("= ", at + 2))
        values.push_back(std::stod(line.substr(at + 2)));
    return values;
}

class RenderCuvette : public testing::AnalysisFolder {
protected:
    RenderCuvette()
    {
        kymora::graphservices::register_graph_services();
        conductance = WriteFlat("conductance.csv", {{L"Pressure", L"mmHg", 5.0f}, {L"Conductance", L"mS", 4.0f}});
        std::ofstream(Out("wells.csv")) << Wells;
    }

    struct FlatChannel {
        const wchar_t* title;
        const wchar_t* unit;
        float value;
    };

    // A recording of one 0.5 s record whose channels each hold one value.
    std::string WriteFlat(const std::string& name, std::initializer_list<FlatChannel> channels)
    {
        kymora::Document recording;
        for (const FlatChannel& channel : channels) recording.add_channel(channel.title, channel.unit);
        recording.add_record(0, 0.001);
        std::size_t index = 0;
        for (const FlatChannel& channel : channels)
            recording.append_samples(0, index++, std::vector<float>(500, channel.value));
        return Write(name, recording);
    }

    std::string conductance;
};

// The fit's line in the shown units is V = 25.3 G - 12.1 (µL on mS, the channel's unit), so the
// base-unit line the model keeps is 25.3e-6 L per 1e-3 S and -12.1e-6 L, and the channel's units
// are the line itself from mS into µL: scale 25.3, offset -12.1.
TEST_F(RenderCuvette, ApplyGivesTheVolumeChannelTheUnitsCalibrateGivesTheFittedLine)
{
    const Outcome render = kymora({"render", conductance, "--view", "cuvette", "--wells", Out("wells.csv"), "--apply",
                                   "-o", Out("cuvette.png")});
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_NE(render.out.find("fit: Known volume = 25.3 \u00D7 Conductance - 12.1, r\u00B2 = 1\n"), std::string::npos)
        << render.out;
    const std::vector<std::string> units = LinesFrom(render.out, "volume channel 2", 3);
    ASSERT_EQ(units.size(), 3u) << render.out;
    EXPECT_EQ(units[0], "volume channel 2 \"Conductance\": mS -> \u00B5L");
    EXPECT_EQ(units[2], "  line    scale 25.3, offset -12.1");
    const Outcome calibrate = kymora({"calibrate", conductance, "--volume", "2", "--cuvette", "25.3,-12.1"});
    ASSERT_EQ(calibrate.status, 0) << calibrate.err;
    const std::vector<std::string> calibrated = LinesFrom(calibrate.out, "volume channel 2", 3);
    ASSERT_EQ(calibrated.size(), 3u) << calibrate.out;
    EXPECT_EQ(calibrated[0], units[0]);
    EXPECT_EQ(calibrated[2], units[2]);
    // The two points of the units: 1 mS at 25.3 - 12.1 and 10 mS at 253 - 12.1 µL, the fitted
    // line's to the rounding of a least-squares fit of exact points (far below 1e-12).
    const std::vector<double> fitted = PointValues(units[1]), typed = PointValues(calibrated[1]);
    ASSERT_EQ(fitted.size(), 2u) << units[1];
    ASSERT_EQ(typed.size(), 2u) << calibrated[1];
    for (std::size_t i = 0; i < 2; ++i) {
        const double expected = i == 0 ? 13.2 : 240.9;
        EXPECT_NEAR(fitted[i], expected, 1e-12 * expected) << units[1];
        EXPECT_NEAR(typed[i], expected, 1e-12 * expected) << calibrated[1];
    }
    standin::Image picture;
    ASSERT_TRUE(standin::load_png(Out("cuvette.png"), picture));
    EXPECT_EQ(picture.width, 800);
    EXPECT_EQ(picture.height, 600);
}

// The demo's wells (scripts/demo), in mS as the view's table shows them, fit the least-squares
// line of their points worked out here, in µL per mS, whether the recording is the text or the
// document kymora saved of it (which keeps the mS prefix apart from S); --apply gives the channel
// that line. A least-squares fit of ten points moves its terms by rounding far below 1e-12.
TEST_F(RenderCuvette, TheDemosWellsInMillisiemensFitTheirLineFromATextAndItsDocument)
{
    const std::string demo = FileText(std::filesystem::path(TAVRIN_SOURCE_DIR) / "scripts" / "demo");
    const std::string start = "<<'WELLS'\n";
    const std::size_t from = demo.find(start);
    ASSERT_NE(from, std::string::npos);
    const std::string wells = demo.substr(from + start.size(), demo.find("\nWELLS\n", from) - from - start.size() + 1);
    std::ofstream(Out("demo-wells.csv")) << wells;
    std::vector<double> volumes, conductances;
    std::istringstream lines(wells);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("#")) continue;
        std::istringstream cells(line);
        std::string volume, cell;
        std::getline(cells, volume, ',');
        while (std::getline(cells, cell, ',')) {
            volumes.push_back(std::stod(volume));
            conductances.push_back(std::stod(cell));
        }
    }
    ASSERT_EQ(volumes.size(), 10u) << wells;
    const testing::Line line = testing::LeastSquaresLine(conductances, volumes);
    ASSERT_NEAR(line.slope, 25.04, 0.005) << "the demo's line";

    const std::string wait = Out("wait.txt");
    std::ofstream(wait) << "wait 1\n";
    const Outcome saved = kymora({"workflow", conductance, "--script", wait, "-o", Out("opened"), "--workflow-type", "0",
                                  "--set", "1.1=0", "--set", "1.2=1", "--save", Out("conductance.kyd")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    for (const std::string& recording : {conductance, Out("conductance.kyd")}) {
        SCOPED_TRACE(recording);
        const Outcome render = kymora({"render", recording, "--view", "cuvette", "--wells", Out("demo-wells.csv"),
                                       "--apply", "-o", Out("demo.png")});
        ASSERT_EQ(render.status, 0) << render.err;
        EXPECT_NE(render.out.find("fit: Known volume = " + utf8(Tavrin::FormatDouble(line.slope).CStr()) +
                                  " \u00D7 Conductance - " + utf8(Tavrin::FormatDouble(-line.intercept).CStr())),
                  std::string::npos)
            << render.out;
        const std::vector<std::string> units = LinesFrom(render.out, "volume channel 2", 3);
        ASSERT_EQ(units.size(), 3u) << render.out;
        EXPECT_EQ(units[0], "volume channel 2 \"Conductance\": mS -> \u00B5L");
        double scale = 0, offset = 0;
        ASSERT_EQ(std::sscanf(units[2].c_str(), "  line    scale %lf, offset %lf", &scale, &offset), 2) << units[2];
        EXPECT_NEAR(scale, line.slope, 1e-12 * line.slope);
        EXPECT_NEAR(offset, line.intercept, 1e-12 * std::fabs(line.intercept));
    }
}

// A cuvette recording's own document, saved as the module opens it, names no volume channel:
// its wells have no conductance unit to be read in, and Apply would find no channel to
// calibrate. The view is refused, naming --volume; given the channel, the wells are read in its
// mS and fit their line, 25.3 µL/mS and -12.1 µL, which Apply gives the channel.
TEST_F(RenderCuvette, ADocumentThatNamesNoVolumeChannelIsToldToNameIt)
{
    const Outcome saved =
        kymora({"macro", conductance, "SetESPVRegressionType(\"Linear\")", "--save", Out("conductance.kyd")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const Outcome refused = kymora({"render", Out("conductance.kyd"), "--view", "cuvette", "--wells", Out("wells.csv"),
                                    "--apply", "-o", Out("refused.png")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("names no volume channel (setting 1.2) for its wells to calibrate: give the conductance "
                               "channel with --volume N"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out.find("fit:"), std::string::npos) << refused.out;
    EXPECT_FALSE(std::filesystem::exists(Out("refused.png")));

    const Outcome applied = kymora({"render", Out("conductance.kyd"), "--view", "cuvette", "--volume", "2", "--wells",
                                    Out("wells.csv"), "--apply", "-o", Out("applied.png")});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_NE(applied.out.find("fit: Known volume = 25.3 \u00D7 Conductance - 12.1, r\u00B2 = 1\n"), std::string::npos)
        << applied.out;
    const std::vector<std::string> units = LinesFrom(applied.out, "volume channel 2", 3);
    ASSERT_EQ(units.size(), 3u) << applied.out;
    EXPECT_EQ(units[0], "volume channel 2 \"Conductance\": mS -> \u00B5L");
    EXPECT_EQ(units[2], "  line    scale 25.3, offset -12.1");
}

TEST_F(RenderCuvette, CopiesTheGraphOrTheTableAndDrawsItsCopyDialog)
{
    const Outcome render = kymora({"render", conductance, "--view", "cuvette", "--wells", Out("wells.csv"), "-o",
                                   Out("cuvette.png"), "--copy", Out("copy.png"), "--copy-table", Out("table.txt")});
    ASSERT_EQ(render.status, 0) << render.err;
    const std::string table = FileText(Out("table.txt"));
    EXPECT_EQ(table.substr(0, table.find('\r')),
              "\tKnown vol. (\u00B5L)\tConductance 1 (mS)\tConductance 2 (mS)");
    EXPECT_NE(table.find("\r\n5\t190.3\t8\t8\r\n"), std::string::npos) << table;
    EXPECT_TRUE(std::filesystem::exists(Out("copy.png")));
    const Outcome dialog = kymora({"render", conductance, "--dialog", "copy-choice", "-o", Out("dialog.png")});
    ASSERT_EQ(dialog.status, 0) << dialog.err;
    EXPECT_TRUE(std::filesystem::exists(Out("dialog.png")));
}

// The wells are measured in a cuvette, not a heart: a recording of conductances alone holds no
// pressure, and the view, which reads no loops, draws it all the same. A view of loops refuses the
// conductance as the pressure.
TEST_F(RenderCuvette, AConductanceRecordingWithoutPressureIsFitted)
{
    const std::string path =
        WriteFlat("wells-only.csv", {{L"Conductance A", L"mS", 4.0f}, {L"Conductance B", L"mS", 3.0f}});
    const Outcome cuvette = kymora({"render", path, "--view", "cuvette", "--wells", Out("wells.csv"), "-o",
                                    Out("cuvette.png")});
    ASSERT_EQ(cuvette.status, 0) << cuvette.err;
    EXPECT_NE(cuvette.out.find("fit: Known volume = 25.3 \u00D7 Conductance - 12.1"), std::string::npos) << cuvette.out;
    EXPECT_EQ(cuvette.err.find("pressure"), std::string::npos) << cuvette.err;
    const Outcome loops = kymora({"render", path, "--view", "loop", "-o", Out("loop.png")});
    EXPECT_EQ(loops.status, 2);
    EXPECT_NE(loops.err.find("the pressure channel 1 (Conductance A) is in mS, a unit of conductance"), std::string::npos)
        << loops.err;
}

TEST_F(RenderCuvette, RefusesWhatItCannotDo)
{
    std::ofstream(Out("bad.csv")) << "10, 2\n20, two\n";
    std::ofstream(Out("one.csv")) << "10, 2\n";
    const struct {
        std::vector<std::string> words;
        int status;
        const char* said;
    } cases[] = {
        {{"--view", "loop", "--wells", Out("wells.csv")}, 2, "--wells applies to the cuvette calibration view"},
        {{"--dialog", "settings", "--apply"}, 2, "--apply applies to a view (--view) only"},
        {{"--view", "cuvette", "--wells", Out("bad.csv")}, 1, "line 2, cell 2: 'two' is not a number"},
        {{"--view", "cuvette", "--wells", Out("none.csv")}, 1, "--wells: cannot read"},
        {{"--view", "cuvette", "--wells", Out("one.csv"), "--apply"}, 1,
         "--apply: the view offers no Apply: its wells give no calibration (Insufficient information to calculate "
         "calibration.)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"render", conductance};
        words.insert(words.end(), c.words.begin(), c.words.end());
        words.insert(words.end(), {"-o", Out("refused.png")});
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, c.status) << c.said << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(Out("refused.png"))) << c.said;
    }
}

// Only a regular file is read as wells (a FIFO or a device would keep kymora waiting, a folder
// holds no lines); a file of no value, more wells or measurements than a cuvette gives, or a
// line beyond the limit is refused with its reason; a message quotes a short, escaped part of a
// cell.
TEST_F(RenderCuvette, ReadsOnlyWellsThatAreATextFileOfAFewValues)
{
    const auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream(Out(name), std::ios::binary) << text;
        return Out(name);
    };
    const std::string fifo = Out("wells.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(Out("folder"));
    std::string manyWells;
    for (int well = 1; well <= 65; ++well) manyWells += std::to_string(well) + ", 2\n";
    std::string manyMeasurements = "10";
    for (int measurement = 1; measurement <= 65; ++measurement) manyMeasurements += ", 2";
    const struct {
        std::string wells;
        std::string said;
    } cases[] = {
        {fifo, "--wells: cannot read " + fifo + ": it is a FIFO, not a regular file"},
        {"/dev/zero", "--wells: cannot read /dev/zero: it is a device, not a regular file"},
        {Out("folder"), "--wells: cannot read " + Out("folder") + ": it is a folder, not a regular file"},
        {file("empty.csv", "# volume (uL), conductances (mS)\n\n"), "empty.csv holds no value"},
        {file("blank.csv", ",\n , ,\n"), "blank.csv holds no value"},
        {file("many.csv", manyWells), "many.csv, line 65: more than 64 wells; a cuvette has a few"},
        {file("wide.csv", manyMeasurements + "\n"), "wide.csv, line 1: more than 64 measurements in one well"},
        {file("long.csv", "10, " + std::string(5000, '1') + "\n"), "long.csv:1: the line is longer than 4096 bytes"},
        {file("binary.csv", "10, 2\n20, \x01\xFE" + std::string(100, 'z') + "\n"),
         "binary.csv, line 2, cell 2: '\\x01\\xFE" + std::string(38, 'z') + "...' is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const Outcome run = testing::kymora_in_child(
            {"render", conductance, "--view", "cuvette", "--wells", c.wells, "-o", Out("refused.png")}, [] {});
        EXPECT_EQ(run.status, 1) << run.err.substr(0, 400);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err.substr(0, 400);
        EXPECT_LT(run.err.size(), 1000u);
        EXPECT_FALSE(std::filesystem::exists(Out("refused.png")));
    }
    const Outcome limit = kymora({"render", conductance, "--view", "cuvette", "--wells",
                                  file("limit.csv", manyWells.substr(0, manyWells.rfind("65, 2"))), "-o", Out("limit.png")});
    EXPECT_EQ(limit.status, 0) << "64 wells are taken: " << limit.err;
}

}  // namespace
}  // namespace app
