#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "examples/gallery/drawing_page.h"
#include "examples/gallery/gallery_command.h"
#include "examples/gallery/pages.h"
#include "platform/win32/system_colors.h"

namespace {

namespace fs = std::filesystem;
using namespace gallery::drawing;

constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF red = RGB(220, 0, 0);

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
    for (const gallery::Page& page : gallery::Pages())
        EXPECT_TRUE(fs::exists(folder.path() / (page.name + ".png")));
    EXPECT_TRUE(fs::exists(folder.path() / "index.md"));
}

}  // namespace
