// Theme access and the themed-or-classic drawing of the balloon's pieces, with visual styles off
// and with the test theme.

#include <set>
#include <string>

#include "controls/tests/control_test_support.h"
#include "controls/themed_drawing.h"
#include "foundation/xvsk.h"
#include "platform/win32/frame_drawing.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/module.h"
#include "platform/win32/test_theme.h"
#include "platform/win32/tests/gdi_test_support.h"

namespace {

using namespace VSKLinkingUtils;
using controls_test::ControlTest;
using test_support::Canvas;

class ThemeAccess : public ControlTest {};

std::set<std::string> CalledFunctions()
{
    std::set<std::string> called;
    for (const standin::ThemeCall& call : standin::theme_calls()) called.insert(call.function);
    return called;
}

TEST_F(ThemeAccess, WithVisualStylesOffOnlyIsAppThemedIsAskedAndTheClassicWayDraws)
{
    std::set<std::string> lookedUp;
    const HMODULE uxtheme = LoadLibraryW(L"uxtheme.dll");
    standin::set_proc_address_watcher([&](HMODULE module, const char* name) {
        if (module == uxtheme) lookedUp.insert(name);
    });
    ThemeData tooltip(nullptr, L"TOOLTIP");
    ThemeData textStyle(nullptr, L"TEXTSTYLE");
    Canvas canvas(120, 40);
    const RECT box{2, 2, 16, 16};
    DrawCloseButton(tooltip, canvas.dc(), box, 1);
    RECT measured{0, 0, 100, 0};
    MeasureText(tooltip, canvas.dc(), TooltipBalloonTitlePart, 0, L"Title",
                DT_SINGLELINE | DT_CALCRECT, measured);
    RECT text{20, 0, 100, 20};
    DrawText(tooltip, canvas.dc(), TooltipBalloonTitlePart, 0, L"Title", DT_SINGLELINE, text);
    RECT link{20, 20, 100, 20};
    MeasureLink(textStyle, canvas.dc(), L"More", DT_SINGLELINE, link);
    DrawLink(textStyle, canvas.dc(), L"More", DT_SINGLELINE, link);
    standin::set_proc_address_watcher({});
    FreeLibrary(uxtheme);

    EXPECT_EQ(CalledFunctions(), std::set<std::string>{"IsAppThemed"});
    lookedUp.erase("IsAppThemed");
    EXPECT_TRUE(lookedUp.empty()) << "no drawing function bound: " << *lookedUp.begin();
    EXPECT_FALSE(tooltip.IsOpen());
    EXPECT_GT(measured.right, 20) << "measured by DrawTextW";
    EXPECT_EQ(standin::open_theme_handles(), 0);

    // The classic close button is the flat caption glyph.
    Canvas classic(120, 40);
    RECT same = box;
    DrawFrameControl(classic.dc(), &same, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            ASSERT_EQ(canvas.at(x, y), classic.at(x, y)) << x << "," << y;
}

TEST_F(ThemeAccess, AClassListTheThemeDoesNotKnowThrowsWithTheList)
{
    standin::set_test_theme(true);
    ThemeData unknown(nullptr, L"NOSUCHCLASS;OTHER");
    try {
        unknown.GetTheme();
        FAIL() << "no exception";
    } catch (const XVSK& error) {
        EXPECT_EQ(static_cast<std::uint32_t>(error.Code()), 0xA0048210u);
        EXPECT_STREQ(error.GetText().CStr(),
                     L"Could not open theme data for the given class: NOSUCHCLASS;OTHER.");
    }
    EXPECT_FALSE(unknown.IsOpen()) << "the next call tries again";
    unknown.Close();  // nothing to close
    ThemeData known(nullptr, L"tooltip");
    EXPECT_NE(known.GetTheme(), nullptr);
    EXPECT_EQ(known.GetTheme(), known.GetTheme()) << "opened once";
}

TEST_F(ThemeAccess, AFailingCloseButtonBackgroundFallsBackAndAFailingMeasurePropagates)
{
    standin::set_test_theme(true);
    ThemeData tooltip(nullptr, L"TOOLTIP");
    Canvas themed(40, 20);
    const RECT box{2, 2, 16, 16};
    DrawCloseButton(tooltip, themed.dc(), box, 2);
    EXPECT_EQ(themed.at(5, 5), standin::test_theme_color(L"TOOLTIP", TooltipClosePart, 2));

    standin::fail_theme_call("DrawThemeBackground");
    Canvas fallback(40, 20);
    EXPECT_NO_THROW(DrawCloseButton(tooltip, fallback.dc(), box, 2));
    Canvas classic(40, 20);
    RECT same = box;
    DrawFrameControl(classic.dc(), &same, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            ASSERT_EQ(fallback.at(x, y), classic.at(x, y)) << x << "," << y;

    standin::fail_theme_call("GetThemeTextExtent");
    RECT rect{0, 0, 100, 0};
    try {
        MeasureText(tooltip, fallback.dc(), TooltipBalloonPart, 1, L"Text", DT_CALCRECT, rect);
        FAIL() << "no exception";
    } catch (const XVSK& error) {
        EXPECT_STREQ(error.GetText().CStr(), L"Error calling UxThemeDLL::GetThemeTextExtent().");
    }
}

TEST_F(ThemeAccess, AHolderClosesItsHandleWhenDestroyedEvenWhenTheCloseFails)
{
    standin::set_test_theme(true);
    {
        ThemeData tooltip(nullptr, L"TOOLTIP");
        ThemeData textStyle(nullptr, L"TEXTSTYLE");
        tooltip.GetTheme();
        textStyle.GetTheme();
        EXPECT_EQ(standin::open_theme_handles(), 2);
    }
    EXPECT_EQ(standin::open_theme_handles(), 0) << "no handle left behind";

    ThemeData failing(nullptr, L"TOOLTIP");
    failing.GetTheme();
    standin::fail_theme_call("CloseThemeData");
    EXPECT_THROW(failing.Close(), XVSK);
    EXPECT_FALSE(failing.IsOpen()) << "forgotten in every case";
    EXPECT_NO_THROW({
        ThemeData quiet(nullptr, L"TOOLTIP");
        quiet.GetTheme();
    }) << "a destructor whose close fails";
}

TEST_F(ThemeAccess, TheClassicLinkIsDarkBlueAndUnderlined)
{
    Canvas canvas(120, 30);
    SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(canvas.dc(), &metrics);
    RECT measured{10, 5, 110, 5};
    DrawClassicLink(canvas.dc(), L"More", DT_SINGLELINE | DT_CALCRECT, measured);
    EXPECT_EQ(measured.bottom, 5 + metrics.tmHeight + 1) << "top + text height + 1";
    EXPECT_EQ(canvas.at(10, 5 + metrics.tmHeight), RGB(255, 255, 255)) << "measuring draws nothing";

    RECT link{10, 5, 60, 30};
    DrawClassicLink(canvas.dc(), L"More", DT_SINGLELINE, link);
    const int underline = 5 + metrics.tmHeight;
    EXPECT_EQ(canvas.at(10, underline), ClassicLinkColor) << "from the left";
    EXPECT_EQ(canvas.at(60, underline), ClassicLinkColor) << "to the right edge itself";
    EXPECT_EQ(canvas.at(61, underline), RGB(255, 255, 255));
    EXPECT_TRUE(controls_test::Shows(canvas.image(), {10, 5, 60, underline}, ClassicLinkColor));
}

}  // namespace
