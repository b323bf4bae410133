// The pages of the error providers, the button gadgets and the push buttons, with visual styles
// off and with the test theme: their size, not blank, and pinned pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "controls/ux_button_gadget.h"
#include "examples/gallery/controls_pages.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/test_theme.h"

namespace {

using namespace gallery;

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

void ExpectDrawn(const controls::Picture& picture)
{
    ASSERT_GT(picture.image.width, 400);
    ASSERT_GT(picture.image.height, 80);
    std::set<COLORREF> colours;
    for (int y = 0; y < picture.image.height; y += 2)
        for (int x = 0; x < picture.image.width; x += 2) colours.insert(picture.image.color(x, y));
    EXPECT_GT(colours.size(), 10u) << "not blank";
}

class ButtonPages : public testing::TestWithParam<bool> {
protected:
    PageOptions Options() const
    {
        PageOptions options;
        options.themed = GetParam();
        return options;
    }
};

TEST_P(ButtonPages, TheErrorProviderPageShowsTheIconsAndTheBalloon)
{
    const controls::Picture picture = controls::DrawErrorProviders(Options());
    ExpectDrawn(picture);
    const RECT icon = picture.places.at("error icon");
    // Left of the exclamation mark, on the error icon's red disc.
    EXPECT_EQ(picture.image.color(icon.left + 4, icon.top + 8), RGB(200, 30, 30));
    EXPECT_EQ(picture.places.count("balloon"), 1u);
}

TEST_P(ButtonPages, TheGadgetStripShowsItsStates)
{
    const controls::Picture picture = controls::DrawGadgetStrip(Options());
    ExpectDrawn(picture);
    const RECT pressed = picture.places.at("pressed");
    const COLORREF inside = picture.image.color(pressed.left + 3, pressed.top + 3);
    if (GetParam()) {
        // The theme's pressed colour under 0x14007ED2: each channel c x (1 - 20/255) + the
        // tint's x 20/255; one unit for the compositing's rounding.
        const COLORREF theme = standin::test_theme_color(L"BUTTON", 1, 3);
        const double a = 20 / 255.0;
        const COLORREF expected = RGB(GetRValue(theme) * (1 - a) + 0x00 * a + 0.5,
                                      GetGValue(theme) * (1 - a) + 0x7E * a + 0.5,
                                      GetBValue(theme) * (1 - a) + 0xD2 * a + 0.5);
        EXPECT_TRUE(Near(inside, expected, 1)) << std::hex << inside;
        const RECT pulse = picture.places.at("pulse");
        EXPECT_EQ(picture.image.color(pulse.left + 3, pulse.top + 3), RGB(0xC8, 0xF0, 0xFF))
            << "the pulse at its strongest, at 3.750 s";
    } else {
        EXPECT_EQ(inside, GetSysColor(COLOR_3DFACE)) << "classic: no tint";
    }
    // The tip marker's amber (242, 192, 30) through the grey matrix: the sum 464/255 = 1.819608;
    // R = G = 0.222883 x 1.819608 + 0.4 = 0.805559, 205.4; B = 0.246265 x 1.819608 + 0.4 =
    // 0.848106, 216.3. Its pixel (5, 12) lies inside the inner triangle, off the mark.
    const RECT image = picture.places.at("disabled image");
    const COLORREF grey = picture.image.color(image.left + 5, image.top + 12);
    EXPECT_TRUE(Near(grey, RGB(205, 205, 216), 1)) << std::hex << grey;
}

TEST_P(ButtonPages, ThePushButtonsFaces)
{
    const controls::Picture picture = controls::DrawPushButtons(Options());
    ExpectDrawn(picture);
    const RECT normal = picture.places.at("normal");
    const COLORREF face = picture.image.color(normal.left + 4, normal.top + 4);
    if (GetParam())
        EXPECT_EQ(face, standin::test_theme_color(L"BUTTON", 1, 1));
    else
        EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
}

INSTANTIATE_TEST_SUITE_P(ClassicAndThemed, ButtonPages, testing::Bool());

}  // namespace
