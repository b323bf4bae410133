/*
 * Exercises icons, bitmap resources, image lists and the blending functions by drawing onto small
 * canvases and reading single pixels back. Canvases start out white, so a pixel that is still
 * white was not painted. Most checks pair a pixel inside the drawn shape with one outside it or
 * under its mask, which catches both missing and excess drawing.
 */
#include <gtest/gtest.h>

#include "platform/win32/icons.h"
#include "platform/win32/image_list.h"
#include "platform/win32/msimg32.h"
#include "platform/win32/tests/gdi_test_support.h"

namespace {

using test_support::Canvas;

constexpr COLORREF magenta = RGB(255, 0, 255);

TEST(Icons, SystemIconsAreSharedAndDrawnAtAnySize)
{
    const HICON warning = LoadIconW(nullptr, IDI_WARNING);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(LoadIconW(nullptr, IDI_EXCLAMATION), warning);
    EXPECT_TRUE(DestroyIcon(warning));
    EXPECT_EQ(LoadIconW(nullptr, IDI_WARNING), warning) << "a shared icon stays";
    // Loaded without LR_SHARED, this icon belongs to the caller. The first DestroyIcon frees it
    // and the second one fails, unlike with the shared icon above.
    const auto small =
        static_cast<HICON>(LoadImageW(nullptr, IDI_INFORMATION, IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(small, nullptr);
    Canvas canvas(40, 40);
    // The 16 by 16 icon is stretched to 32 by 32 at (4, 4), so it covers columns 4 to 35 and
    // column 2 must stay white.
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 4, 4, small, 32, 32, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.at(2, 20), white);
    EXPECT_EQ(canvas.at(4, 4), white) << "the disc's corner is transparent";
    EXPECT_NE(canvas.at(20, 8), white) << "inside the disc";
    EXPECT_TRUE(DestroyIcon(small));
    EXPECT_FALSE(DestroyIcon(small));
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(99)), nullptr);
}

TEST(Icons, BitmapResourcesLoadAs32Bits)
{
    const HBITMAP bitmap = LoadBitmapW(nullptr, MAKEINTRESOURCEW(126));
    ASSERT_NE(bitmap, nullptr);
    const standin::Image image = standin::bitmap_image(bitmap);
    ASSERT_EQ(image.width, 2);
    EXPECT_EQ(image.color(0, 0), red) << "the file's last row is its top";
    EXPECT_EQ(image.color(1, 0), blue);
    EXPECT_EQ(image.color(0, 1), RGB(0, 255, 0));
    DeleteObject(bitmap);
}

TEST(ImageLists, MasksMakeImagesTransparentWhereTheySay)
{
    Canvas strip(8, 4);
    const HBRUSH brush = CreateSolidBrush(red);
    const RECT left{0, 0, 4, 4};
    FillRect(strip.dc(), &left, brush);
    SetPixelV(strip.dc(), 1, 1, magenta);
    const HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2);
    SelectObject(strip.dc(), GetStockObject(WHITE_BRUSH));
    // The strip is 8 pixels wide and an image is 4, so one call adds two images. The result is the
    // index of the first.
    EXPECT_EQ(ImageList_AddMasked(list, strip.bitmap(), magenta), 0) << "the first new index";
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    int width = 0, height = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &width, &height));
    EXPECT_EQ(width, 4);
    Canvas target(10, 10);
    const RECT all{0, 0, 10, 10};
    const HBRUSH background = CreateSolidBrush(blue);
    FillRect(target.dc(), &all, background);
    // Image 0 lands on pixels 3 to 6 in both directions. Its masked pixel (1, 1) falls on (4, 4),
    // and (7, 7) is just outside.
    ASSERT_TRUE(ImageList_Draw(list, 0, target.dc(), 3, 3, ILD_TRANSPARENT));
    EXPECT_EQ(target.at(3, 3), red);
    EXPECT_EQ(target.at(4, 4), blue) << "the masked pixel";
    EXPECT_EQ(target.at(7, 7), blue);
    // An index of -1 appends. The list then holds images 0 to 2, which is why drawing index 3
    // fails.
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, LoadIconW(nullptr, IDI_ERROR)), 2);
    EXPECT_FALSE(ImageList_Draw(list, 3, target.dc(), 0, 0, ILD_NORMAL));
    ImageList_Destroy(list);
    DeleteObject(brush);
    DeleteObject(background);
}

TEST(Blends, AlphaTransparentColourAndGradients)
{
    Canvas target(4, 1);
    Canvas source(4, 1);
    for (int x = 0; x < 4; ++x) SetPixelV(source.dc(), x, 0, x % 2 == 0 ? red : magenta);
    ASSERT_TRUE(TransparentBlt(target.dc(), 0, 0, 4, 1, source.dc(), 0, 0, 4, 1, magenta));
    EXPECT_EQ(target.at(0, 0), red);
    EXPECT_EQ(target.at(1, 0), white);
    // A constant alpha of 128 with no per-pixel alpha. At column 1 magenta lies over white, so
    // green becomes 255 * (1 - 128/255) = 127 while red stays 255.
    ASSERT_TRUE(
        AlphaBlend(target.dc(), 0, 0, 4, 1, source.dc(), 0, 0, 4, 1, {AC_SRC_OVER, 0, 128, 0}));
    const COLORREF half = target.at(1, 0);
    EXPECT_NEAR(GetGValue(half), 127, 1) << "half of magenta over white";
    EXPECT_EQ(GetRValue(half), 255);

    Canvas shaded(5, 2);
    // Vertex colours have 16 bits per channel, so 0xFF00 is a full 255. The right edge at 5 is
    // exclusive: the columns are 0, 51, 102, 153 and 204, and 255 itself is not reached.
    TRIVERTEX corners[2] = {{0, 0, 0, 0, 0, 0}, {5, 2, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT rect{0, 1};
    ASSERT_TRUE(GradientFill(shaded.dc(), corners, 2, &rect, 1, GRADIENT_FILL_RECT_H));
    for (int x = 0; x < 5; ++x) EXPECT_NEAR(GetRValue(shaded.at(x, 1)), 255 * x / 5, 1) << x;
    EXPECT_FALSE(GradientFill(shaded.dc(), corners, 2, &rect, 1, GRADIENT_FILL_TRIANGLE));
}

}  // namespace
