#include "app/tests/render_picture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace app::testing {

bool Dark(const standin::Image& image, int x, int y)
{
    const COLORREF c = image.color(x, y);
    return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
}

PlotFrame FrameOf(const standin::Image& image, int first_column)
{
    PlotFrame frame;
    int most = -1;
    for (int x = first_column; x < image.width; ++x) {
        int count = 0;
        for (int y = 0; y < image.height; ++y) count += Dark(image, x, y);
        if (count > most) most = count, frame.left = x;
    }
    most = -1;
    for (int y = 0; y < image.height; ++y) {
        int count = 0;
        for (int x = first_column; x < image.width; ++x) count += Dark(image, x, y);
        if (count > most) most = count, frame.bottom = y;
    }
    frame.top = frame.bottom;
    for (int y = frame.bottom; y >= 0; --y)
        if (Dark(image, frame.left, y)) frame.top = y;
    frame.right = frame.left;
    for (int x = frame.left; x < image.width; ++x)
        if (Dark(image, x, frame.bottom)) frame.right = x;
    return frame;
}

std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

standin::Image Picture(const std::string& path)
{
    standin::Image image;
    EXPECT_TRUE(standin::load_png(path, image)) << path;
    return image;
}

}  // namespace app::testing
