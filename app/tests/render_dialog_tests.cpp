// `kymora render --dialog NAME`: the module's dialogs as they open in the analysed document, and
// a document analysed with an ECG detector that keeps it through the settings dialog's OK.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/monitors.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;
using testing::Picture;

const std::string dialog_recording = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();

class RenderDialog : public testing::AnalysisFolder {};

// Each dialog is written as its window shows: the size of its template at the dialog's base
// units, and more than a blank. The workflow-mode and parallel-conductance dialogs' band:
// white, one light 0xDFDFDF line, then 0xF0F0F0 for 28 dialog units (twice the 7 from the OK
// button's bottom to the client's bottom, and its 14) down to the frame.
TEST_F(RenderDialog, EachDialogIsDrawnAtItsTemplatesSize)
{
    struct Case {
        std::string name;
        std::vector<std::string> options;
        DWORD style;
        short cx, cy;
        int dpi;
    };
    const Case cases[] = {
        {"settings", {}, 0x80C808CC, 447, 330, 96},
        {"channel-calculation", {"--channel", "Ved"}, 0x80C810C8, 256, 127, 96},
        {"workflow-mode", {}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 230, 104, 96},
        {"workflow-mode", {}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 230, 104, 144},
        {"format-column", {"--column", "3"}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 186, 78, 96},
        {"format-column", {}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 186, 78, 144},
        {"hemodynamics-options", {}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 370, 293, 96},
        {"parallel-conductance", {}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 186, 62, 96},
        {"parallel-conductance", {}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 186, 62, 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " at " + std::to_string(c.dpi));
        const std::string png = Out(c.name + "-" + std::to_string(c.dpi) + ".png");
        std::vector<std::string> words{"render", dialog_recording, "--dialog", c.name, "-o", png, "--dpi",
                                       std::to_string(c.dpi)};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = kymora(words);
        ASSERT_EQ(run.status, 0) << run.err;
        const standin::Image image = Picture(png);
        const testing::TemplateSize expected = testing::SizeOfTemplate(c.style, c.cx, c.cy, c.dpi, {0, 28});
        EXPECT_EQ(image.width, expected.width);
        EXPECT_EQ(image.height, expected.height);
        std::set<std::uint32_t> colours(image.pixels.begin(), image.pixels.end());
        EXPECT_GT(colours.size(), 5u) << "not blank";
        if (c.name != "workflow-mode" && c.name != "parallel-conductance") continue;
        const int x = image.width / 4;
        int y = image.height - 1;
        while (y > 0 && image.color(x, y) != RGB(0xF0, 0xF0, 0xF0)) --y;
        int band = 0;
        for (; y > 0 && image.color(x, y) == RGB(0xF0, 0xF0, 0xF0); --y) ++band;
        EXPECT_EQ(image.color(x, y), RGB(0xDF, 0xDF, 0xDF)) << "the band's line";
        EXPECT_EQ(image.color(x, y - 1), RGB(0xFF, 0xFF, 0xFF)) << "white above it";
        EXPECT_NEAR(band + 1, expected.units.cy, 1);
    }
}

TEST_F(RenderDialog, RefusesAnUnknownDialogOrOneWithAView)
{
    const std::string png = Out("dialog.png");
    const std::vector<std::vector<std::string>> refused = {
        {"--dialog", "sampling"},
        {"--dialog", "settings", "--view", "loop"},
        {"--dialog", "channel-calculation"},
        {"--dialog", "channel-calculation", "--channel", "Nope"},
        {"--dialog", "settings", "--channel", "Ved"},
        {"--dialog", "settings", "--size", "400x300"},
        {"--dialog", "format-column", "--column", "0"},
        {"--dialog", "settings", "--column", "2"},
        {"--dialog", "hemodynamics-options", "--export", "table.csv"},
    };
    for (const auto& options : refused) {
        std::vector<std::string> words{"render", dialog_recording, "-o", png};
        words.insert(words.end(), options.begin(), options.end());
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, 2) << options[1] << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

// The table shows no column 99: the dialog of its title cannot open.
TEST_F(RenderDialog, AColumnTheTableDoesNotShowOpensNoDialog)
{
    const std::string png = Out("dialog.png");
    const Outcome run = kymora({"render", dialog_recording, "-o", png, "--dialog", "format-column", "--column", "99"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("no column 99"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(png));
}

// A document analysed with --ecg finds end-diastole from the R waves' detector: the settings
// dialog offers the detector and OK keeps it.
TEST_F(RenderDialog, TheSettingsDialogKeepsAnEcgDetectorOnOk)
{
    const std::string document = Out("ecg.kydoc");
    ASSERT_EQ(kymora({"analyze", dialog_recording, "--ecg", "3", "--save", document, "-o", Out("tables")}).status, 0);
    standin::set_modal_handler([](const standin::ModalLoop& loop) -> INT_PTR {
        return loop.kind == standin::ModalKind::dialog ? IDOK : IDCANCEL;
    });
    const Outcome run = kymora({"run-command", document, "Tavrin|Settings..."});
    standin::set_modal_handler(nullptr);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("setting  1.28"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("setting  1.29"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace app
