#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "examples/gallery/comment_page.h"
#include "examples/gallery/controls_pages.h"
#include "examples/gallery/dialog_page.h"
#include "examples/gallery/drawing_page.h"
#include "examples/gallery/gallery_command.h"
#include "examples/gallery/graph_page.h"
#include "examples/gallery/pages.h"
#include "platform/win32/gdiplus.h"
#include "platform/win32/message_box.h"
#include "platform/win32/monitors.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/test_theme.h"
#include "platform/win32/window_position.h"

namespace {

namespace fs = std::filesystem;
using namespace gallery::drawing;

constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF red = RGB(220, 0, 0);

// GDI+ started once for the program, as the gallery and a host start it.
class GdiPlusEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        const Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&m_token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { GdiplusShutdown(m_token); }

private:
    ULONG_PTR m_token = 0;
};

[[maybe_unused]] testing::Environment* const gdiPlus =
    testing::AddGlobalTestEnvironment(new GdiPlusEnvironment);

class Folder {
public:
    Folder() : m_path(fs::temp_directory_path() / ("gallery-test-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_path);
    }
    ~Folder() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// The control library's pages and the drawings that give them.
struct ControlPage {
    const char* page;
    gallery::controls::Picture (*draw)(const gallery::PageOptions&);
};
const ControlPage controlPages[] = {
    {"balloon", &gallery::controls::DrawBalloons},
    {"accordion", &gallery::controls::DrawAccordions},
    {"check-combo", &gallery::controls::DrawCheckCombos},
    {"popup", &gallery::controls::DrawPopups},
    {"separator", &gallery::controls::DrawSeparators},
    {"bitmap-window", &gallery::controls::DrawBitmapWindows},
    {"warning-dialog", &gallery::controls::DrawWarningDialog},
    {"error-provider", &gallery::controls::DrawErrorProviders},
    {"gadget-strip", &gallery::controls::DrawGadgetStrip},
    {"push-button", &gallery::controls::DrawPushButtons}};

int RunCommand(std::vector<std::string> arguments, std::string* out = nullptr,
               std::string* err = nullptr)
{
    std::ostringstream output, errors;
    const int status = gallery::RunGallery(arguments, output, errors);
    if (out != nullptr) *out = output.str();
    if (err != nullptr) *err = errors.str();
    return status;
}

TEST(DrawingPage, TheWrittenPictureHoldsThePinnedPixels)
{
    Folder folder;
    std::string out;
    ASSERT_EQ(RunCommand({"-o", folder.path().string(), "drawing"}, &out), 0) << out;
    standin::Image image;
    ASSERT_TRUE(standin::load_png((folder.path() / "drawing.png").string(), image));
    ASSERT_EQ(image.width, Width);
    ASSERT_EQ(image.height, Height);
    std::set<COLORREF> colours;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) colours.insert(image.color(x, y));
    EXPECT_GT(colours.size(), 20u) << "not blank";

    // The line: its first and last pixels, not its end point, nothing above or below.
    EXPECT_EQ(image.color(LineStart, LineRow), black);
    EXPECT_EQ(image.color(LineEnd - 1, LineRow), black);
    EXPECT_EQ(image.color(LineEnd, LineRow), white);
    EXPECT_EQ(image.color(LineStart - 1, LineRow), white);
    EXPECT_EQ(image.color(LineStart + 100, LineRow - 1), white);
    EXPECT_EQ(image.color(LineStart + 100, LineRow + 1), white);
    // The fill: its corners in, its right and bottom edges out.
    EXPECT_EQ(image.color(FillLeft, FillTop), red);
    EXPECT_EQ(image.color(FillRight - 1, FillBottom - 1), red);
    EXPECT_EQ(image.color(FillRight, FillBottom - 1), white);
    EXPECT_EQ(image.color(FillRight - 1, FillBottom), white);
    // The frame in the button shadow colour, one pixel inside its rectangle.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(image.color(FrameLeft, FrameTop), shadow);
    EXPECT_EQ(image.color(FrameRight - 1, FrameBottom - 1), shadow);
    EXPECT_EQ(image.color(FrameRight, FrameBottom - 1), white);
    int background = 0;
    for (int y = FrameTop; y < FrameBottom; ++y)
        for (int x = FrameLeft; x < FrameRight; ++x)
            background += image.color(x, y) == RGB(255, 255, 225) ? 1 : 0;
    EXPECT_GT(background, 0) << "the static text's background behind its text";

    std::ifstream index(folder.path() / "index.md");
    const std::string listed((std::istreambuf_iterator<char>(index)),
                             std::istreambuf_iterator<char>());
    EXPECT_NE(listed.find("[drawing](drawing.png)"), std::string::npos) << listed;
}

TEST(DrawingPage, ScalesWithTheDpi)
{
    const standin::Image image = gallery::DrawingPage({192});
    EXPECT_EQ(image.width, 2 * Width);
    EXPECT_EQ(image.color(2 * FillLeft, 2 * FillTop), red);
    EXPECT_EQ(image.color(2 * FillRight, 2 * FillTop), white);
}

// How many pixels of `colour` a rectangle of the picture holds.
int Count(const standin::Image& image, const RECT& rect, COLORREF colour)
{
    int count = 0;
    for (int y = std::max<LONG>(rect.top, 0); y < std::min<LONG>(rect.bottom, image.height); ++y)
        for (int x = std::max<LONG>(rect.left, 0); x < std::min<LONG>(rect.right, image.width); ++x)
            count += image.color(x, y) == colour;
    return count;
}

TEST(DialogPage, TheControlsOfTheResourceDrawnAsTheyWereSet)
{
    using namespace gallery::dialog;
    const Picture picture = DrawDialog(96);
    const standin::Image& image = picture.image;
    const auto at = [&](int id) { return picture.controls.at(id); };
    const COLORREF face = GetSysColor(COLOR_3DFACE);

    // The dialog's own background between its controls.
    const RECT ok = at(IDOK);
    EXPECT_EQ(image.color(ok.left - 20, ok.top + 2), face);
    // The default button's dark frame, the other button's none.
    EXPECT_EQ(image.color(ok.left, ok.top + 5), black);
    const RECT cancel = at(IDCANCEL);
    EXPECT_NE(image.color(cancel.left, cancel.top + 5), black);

    // The up-down sits on the right of the edit made just before it, as tall.
    const RECT edit = at(Threshold);
    const RECT spin = at(ThresholdSpin);
    EXPECT_EQ(spin.left, edit.right);
    EXPECT_EQ(spin.top, edit.top);
    EXPECT_EQ(spin.bottom, edit.bottom);

    // The checked box shows its mark, the other box none.
    const auto box = [&](int id) {
        const RECT button = at(id);
        const int size = GetSystemMetrics(SM_CXMENUCHECK);
        const int top = (button.top + button.bottom - size) / 2;
        return RECT{button.left + 3, top + 3, button.left + size - 3, top + size - 3};
    };
    EXPECT_GT(Count(image, box(ExcludeEctopic), black), 3);
    EXPECT_EQ(Count(image, box(ShowMarkers), black), 0);
    EXPECT_GT(Count(image, box(Automatic), black), 0) << "the chosen radio button's dot";
    EXPECT_EQ(Count(image, box(Manual), black), 0);

    // The chosen parameter (the third row) in the highlight colour.
    const RECT list = at(Parameters);
    EXPECT_GT(Count(image, {list.left + 2, list.top + 2, list.right - 20, list.bottom - 2},
                    GetSysColor(COLOR_HIGHLIGHT)),
              50);
    // The beats' list: its header in the face colour above the rows' window colour.
    const RECT beats = at(Beats);
    EXPECT_EQ(image.color(beats.right - 8, beats.top + 4), face);
    EXPECT_EQ(image.color(beats.right - 8, beats.bottom - 8), GetSysColor(COLOR_WINDOW));
    EXPECT_GT(Count(image, {beats.left + 2, beats.top + 20, beats.right - 2, beats.bottom - 2},
                    GetSysColor(COLOR_WINDOWTEXT)),
              5)
        << "the rows' texts came from the dialog";
}

// The comment page's panel at `dpi`: its corner in the page, and 96-DPI units in its pixels.
struct CommentPanel {
    int left;
    int top;
    unsigned dpi;
    int S(int value) const { return value * static_cast<int>(dpi) / 96; }
};

TEST(CommentPage, MarkersLinesTextAndZoomsAtBothDpis)
{
    using namespace gallery::comment;
    const standin::Image page = gallery::CommentPage({96});
    const COLORREF green = RGB(0, 160, 0);
    const COLORREF grey = RGB(192, 192, 192);
    // The first panel is as wide as its zoom shots: two frames side by side.
    RECT frame{0, 0, ZoomClientWidth, ZoomClientHeight};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int shot96 = frame.right - frame.left;
    const CommentPanel panels[] = {
        {Margin, Margin + TitleHeight, 96},
        {Margin + std::max(StripWidth, 2 * shot96 + 8) + Margin, Margin + TitleHeight, 192}};
    for (const CommentPanel& p : panels) {
        const int w = 3 * static_cast<int>(p.dpi) / 96;
        const auto dot = [&](int x) {
            return page.color(p.left + p.S(x), p.top + TraceY(x, p.dpi) + w);
        };
        EXPECT_EQ(dot(TextEventX), green) << p.dpi;
        EXPECT_EQ(dot(SelectedEventX), black) << p.dpi;
        EXPECT_EQ(dot(DotEventX), RGB(230, 120, 0)) << p.dpi;

        // Below the dot, down to the line's height: one grey column on the screen, as many as
        // the DPI asks when printed.
        for (const auto& [top, columns] : {std::pair{0, 1}, std::pair{PrintedTop, p.S(1)}}) {
            const int x = p.left + p.S(SelectedEventX);
            const RECT below{x - 3, p.top + p.S(top) + TraceY(SelectedEventX, p.dpi) + 2 * w + 2,
                             x + 4, p.top + p.S(top + LineHeight)};
            int wide = 0;
            for (int column = below.left; column < below.right; ++column)
                wide += Count(page, {column, below.top, column + 1, below.bottom}, grey) > 0;
            EXPECT_EQ(wide, columns) << p.dpi << (top == 0 ? " screen" : " printed");
            EXPECT_GT(Count(page, {x, below.top, x + 1, below.bottom}, grey), 0);
        }

        // The text ends 2 pixels left of its event, on the line above it.
        const int event = p.left + p.S(TextEventX);
        const int baseline = p.top + TraceY(TextEventX, p.dpi) - 1;
        EXPECT_GT(Count(page, {event - p.S(60), baseline - p.S(10), event - 2, baseline + 1},
                        black),
                  0)
            << p.dpi;
        EXPECT_EQ(Count(page, {event - 2, baseline - p.S(10), event - w, baseline + 1}, black), 0);

        // The zoom from the vazor's inside (8 units in) onto the marker, at its fourth step
        // (t = 0.3): its left edge in the frame's window, beside the locating shot.
        standin::set_monitor_dpi(p.dpi);
        RECT outer{0, 0, p.S(ZoomClientWidth), p.S(ZoomClientHeight)};
        AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
        standin::set_monitor_dpi(96);
        const int shotLeft = p.left + (outer.right - outer.left) + p.S(8);
        const int clientLeft = shotLeft - outer.left;
        const int clientTop = p.top + p.S(ZoomTop) - outer.top;
        const int from = p.S(8);
        const int to = p.S(ZoomEventX) - w;
        const int edge = clientLeft + from + static_cast<int>((to - from) * 0.3);
        const int top = clientTop + p.S(8) + static_cast<int>((p.S(ZoomEventY) - p.S(8)) * 0.3);
        EXPECT_GT(Count(page, {edge - 1, top + 4, edge + 2, top + p.S(20)}, black), p.S(12))
            << p.dpi;
    }
}

// The graph page with round bounds. By the axes' documented rule (docs/graph-axes.md): the
// plot is 530 × 330 pixels at (65, 5); x ticks lie at least 50 pixels apart, so (0, 10) takes
// the step 1 (10 × 50 / 530 = 0.94, raised to 1), 53 pixels; y ticks at least 30 apart, so
// (0, 100) takes 10 (100 × 30 / 330 = 9.1, raised to 10), 33 pixels. The grid leaves out the
// ticks on the plot's right and bottom edges.
TEST(GraphPage, TheGridLiesWhereTheTickRulePutsItWithTheFrameLines)
{
    Folder folder;
    std::string out;
    ASSERT_EQ(RunCommand({"-o", folder.path().string(), "graph"}, &out), 0) << out;
    standin::Image written;
    ASSERT_TRUE(standin::load_png((folder.path() / "graph.png").string(), written));
    EXPECT_EQ(written.width, 600);
    EXPECT_EQ(written.height, 400);

    gallery::graph::Arguments round;
    round.domainMax = 10.0;
    round.rangeMax = 100.0;
    const gallery::graph::Picture picture = gallery::graph::DrawGraph(round, 96);
    const fs::path file = folder.path() / "round.png";
    ASSERT_TRUE(standin::save_png(picture.image, file.string()));
    standin::Image image;
    ASSERT_TRUE(standin::load_png(file.string(), image));
    ASSERT_EQ(image.width, 600);
    ASSERT_EQ(image.height, 400);
    const RECT plot = picture.plot;
    ASSERT_EQ(plot.left, 65);
    ASSERT_EQ(plot.top, 5);
    ASSERT_EQ(plot.right, 595);
    ASSERT_EQ(plot.bottom, 335);
    EXPECT_GT(Count(image, {0, 0, 600, 400}, black), 1000) << "not blank: ticks, labels, titles";

    constexpr COLORREF grid = 0xFFAFAF;
    const auto column = [&](int x) {
        return Count(image, {x, plot.top, x + 1, plot.bottom}, grid);
    };
    const auto row = [&](int y) { return Count(image, {plot.left, y, plot.right, y + 1}, grid); };
    for (int k = 1; k < 10; ++k) EXPECT_GT(column(65 + 53 * k), 100) << "x tick " << k;
    for (int k = 0; k < 10; ++k) EXPECT_GT(row(5 + 33 * k), 150) << "y tick " << k;
    EXPECT_EQ(column(595), 0) << "the tick on the right edge";
    EXPECT_EQ(Count(image, {plot.left, 335, plot.right, 336}, grid), 0) << "nor on the bottom";
    EXPECT_LT(column(65 + 26), 12) << "between ticks only the rows' dots";
    // The frame: down the plot's left edge and along its bottom row.
    EXPECT_EQ(Count(image, {65, 6, 66, 334}, black), 328);
    EXPECT_EQ(Count(image, {65, 334, 595, 335}, black), 530);

    // The plot area holds no text: it stays as its golden picture.
    standin::Image golden;
    ASSERT_TRUE(standin::load_png(GALLERY_GOLDEN_DIR "/graph_plot_area.png", golden));
    ASSERT_EQ(golden.width, plot.right - plot.left);
    ASSERT_EQ(golden.height, plot.bottom - plot.top);
    int differences = 0;
    for (int y = 0; y < golden.height; ++y)
        for (int x = 0; x < golden.width; ++x)
            differences += golden.color(x, y) != image.color(plot.left + x, plot.top + y);
    EXPECT_LE(differences, golden.width * golden.height / 1000) << "within 0.1 %";
}

// The control pages, written with visual styles off and with the test theme, are the pictures
// their drawings give, not blank, with the colours the controls paint where they lie.
TEST(ControlPages, BothThemesWrittenWithTheControlsColours)
{
    using namespace gallery::controls;
    Folder folder;
    std::vector<std::string> arguments{"-o", folder.path().string()};
    for (const ControlPage& p : controlPages) arguments.push_back(p.page);
    std::string out;
    ASSERT_EQ(RunCommand(arguments, &out), 0) << out;

    for (const bool themed : {false, true}) {
        const std::string variant = themed ? "-themed" : "";
        std::map<std::string, Picture> drawn;
        for (const ControlPage& p : controlPages) {
            SCOPED_TRACE(p.page + variant);
            standin::Image written;
            ASSERT_TRUE(standin::load_png((folder.path() / (p.page + variant + ".png")).string(),
                                          written));
            Picture picture = p.draw({96, themed});
            ASSERT_EQ(written.width, picture.image.width);
            ASSERT_EQ(written.height, picture.image.height);
            EXPECT_TRUE(written.pixels == picture.image.pixels) << "the file holds the drawing";
            const RECT all{0, 0, written.width, written.height};
            EXPECT_LT(Count(written, all, white), written.width * written.height * 9 / 10)
                << "not blank";
            drawn[p.page] = std::move(picture);
        }
        SCOPED_TRACE(themed ? "test theme" : "no visual styles");
        // Most of a rectangle in one colour: a body with some text or an icon on it.
        const auto mostly = [](const Picture& picture, const char* place, COLORREF colour) {
            const RECT rect = picture.places.at(place);
            const int area = (rect.right - rect.left) * (rect.bottom - rect.top);
            return Count(picture.image, rect, colour) > area / 2;
        };
        EXPECT_TRUE(mostly(drawn["popup"], "short", RGB(255, 255, 225)));
        EXPECT_TRUE(mostly(drawn["popup"], "wrapped", RGB(255, 255, 225)));
        EXPECT_TRUE(mostly(drawn["balloon"], "quadrant 2",
                           themed ? standin::test_theme_color(L"TOOLTIP", 3, 1)
                                  : GetSysColor(COLOR_INFOBK)));

        // The separator's line runs across the middle of the control to its right edge.
        const RECT separator = drawn["separator"].places.at("separator");
        const int lineRow = separator.top + (separator.bottom - separator.top) / 2 + 1;
        EXPECT_EQ(drawn["separator"].image.color(separator.right - 2, lineRow),
                  themed ? standin::test_theme_color(L"BUTTON", 4, 1, 3801) : RGB(204, 204, 204));

        // The headers' gradients start at the top row: the idle one and the hot one.
        const Picture& accordions = drawn["accordion"];
        for (const auto& [pane, top] : {std::pair{"collapsed", RGB(0xED, 0xED, 0xED)},
                                        std::pair{"hot", RGB(0xF0, 0xF0, 0xF0)}}) {
            const RECT rect = accordions.places.at(pane);
            EXPECT_EQ(accordions.image.color((rect.left + rect.right) / 2, rect.top), top) << pane;
        }
    }
}

// Whatever the resolution, a control page holds each caption and each window whole, and no
// window drawn covers a caption's text (the caption's room grows with its font).
TEST(ControlPages, EveryWindowAndCaptionLiesWholeOnThePageApart)
{
    using gallery::controls::Picture;
    for (const unsigned dpi : {96u, 144u, 192u})
        for (const ControlPage& p : controlPages) {
            SCOPED_TRACE(std::string(p.page) + " at " + std::to_string(dpi));
            const Picture picture = p.draw({dpi, false});
            if (picture.captions.empty()) {
                EXPECT_STREQ(p.page, "warning-dialog") << "uncaptioned";
            }
            const RECT page{0, 0, picture.image.width, picture.image.height};
            for (const auto& [name, place] : picture.places) {
                RECT inside{};
                IntersectRect(&inside, &place, &page);
                EXPECT_TRUE(EqualRect(&inside, &place)) << name << " runs off the page";
            }
            for (const RECT& caption : picture.captions) {
                RECT inside{};
                IntersectRect(&inside, &caption, &page);
                EXPECT_TRUE(EqualRect(&inside, &caption)) << "a caption runs off the page";
                for (const auto& [name, place] : picture.places) {
                    RECT covered{};
                    EXPECT_FALSE(IntersectRect(&covered, &caption, &place)) << name;
                }
            }
        }
}

TEST(GalleryCommand, UsageErrorsAndFolders)
{
    std::string out, err;
    EXPECT_EQ(RunCommand({"--help"}, &out), 0);
    EXPECT_NE(out.find("usage: gallery"), std::string::npos);
    EXPECT_NE(out.find("drawing"), std::string::npos);
    EXPECT_EQ(RunCommand({"--colour"}, nullptr, &err), 2);
    EXPECT_NE(err.find("unknown option '--colour'"), std::string::npos);
    EXPECT_EQ(RunCommand({"nosuchpage"}, nullptr, &err), 2);
    EXPECT_NE(err.find("no page named 'nosuchpage'"), std::string::npos);
    EXPECT_EQ(RunCommand({"--dpi", "12"}, nullptr, &err), 2);
    EXPECT_EQ(RunCommand({"--dpi"}, nullptr, &err), 2);
    EXPECT_EQ(RunCommand({"-o", "/proc/version/gallery"}, nullptr, &err), 1);
    EXPECT_NE(err.find("cannot make the folder"), std::string::npos) << err;
}

TEST(GalleryCommand, EveryPageByDefault)
{
    Folder folder;
    ASSERT_EQ(RunCommand({"-o", folder.path().string()}), 0);
    for (const gallery::Page& page : gallery::Pages()) {
        EXPECT_TRUE(fs::exists(folder.path() / (page.name + ".png")));
        EXPECT_EQ(fs::exists(folder.path() / (page.name + "-themed.png")), page.themes)
            << page.name;
    }
    EXPECT_TRUE(fs::exists(folder.path() / "index.md"));
}

// --dpi reaches every page, also one drawn after another: the grid and the gadget strip at
// 192 dpi are twice their 96-dpi sizes (the grid's 800 x 400 window; the strip's 560 x 50
// window and the 20 pixels of its caption above it, the 16-pixel margins around as they are),
// and the strip is drawn the same after the grid as alone. A printout's pages go into the
// gallery's folder.
TEST(GalleryCommand, TheDpiReachesEveryPageAndPrintedPagesStayInTheFolder)
{
    Folder folder;
    const fs::path after = folder.path() / "after";
    const fs::path alone = folder.path() / "alone";
    ASSERT_EQ(RunCommand({"-o", after.string(), "--dpi", "192", "grid", "gadget-strip"}), 0);
    ASSERT_EQ(RunCommand({"-o", alone.string(), "--dpi", "192", "gadget-strip"}), 0);
    standin::Image grid, strip, stripAlone;
    ASSERT_TRUE(standin::load_png((after / "grid.png").string(), grid));
    ASSERT_TRUE(standin::load_png((after / "gadget-strip.png").string(), strip));
    ASSERT_TRUE(standin::load_png((alone / "gadget-strip.png").string(), stripAlone));
    EXPECT_EQ(grid.width, 1600);
    EXPECT_EQ(grid.height, 800);
    EXPECT_EQ(strip.width, 2 * 16 + 1120);
    EXPECT_EQ(strip.height, 2 * 16 + 40 + 100);
    EXPECT_EQ(strip.pixels, stripAlone.pixels) << "the strip after the grid as alone";

    ASSERT_EQ(RunCommand({"-o", folder.path().string(), "grid-printout"}), 0);
    EXPECT_TRUE(fs::exists(folder.path() / "grid-printout" / "grid.pdf"));
    EXPECT_TRUE(fs::exists(folder.path() / "grid-printout" / "page-1.png"));
}

// The view page is kymora's picture of the module's view at the gallery's DPI: its size scales,
// and it holds the loops' black marks and the grey regression line.
TEST(ViewPages, TheDpdtViewAtBothDpis)
{
    for (const unsigned dpi : {96u, 192u}) {
        gallery::PageOptions options;
        options.dpi = dpi;
        const standin::Image image = gallery::DpdtViewPage(options);
        EXPECT_EQ(image.width, static_cast<int>(800 * dpi / 96));
        EXPECT_EQ(image.height, static_cast<int>(600 * dpi / 96));
        int grey = 0, black = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                grey += image.color(x, y) == RGB(128, 128, 128);
                black += image.color(x, y) == RGB(0, 0, 0);
            }
        EXPECT_GT(grey, 200) << dpi;
        EXPECT_GT(black, 1000) << dpi;
    }
}

}  // namespace
