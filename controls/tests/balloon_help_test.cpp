// The balloon help window: its geometry as pure functions worked out by hand, and the window on
// synthesised input and the test clock.

#include "controls/balloon_help.h"
#include "controls/tests/control_test_support.h"
#include "platform/win32/monitors.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/test_theme.h"
#include "platform/win32/timers.h"

namespace {

using namespace WTL;
using controls_test::ControlTest;

TEST(BalloonGeometry, MarginAndStemFollowTheLargerDpi)
{
    const struct {
        int dpiX, dpiY, margin, stem;
    } cases[] = {{96, 96, 8, 20},
                 {120, 120, 10, 25},
                 {144, 144, 12, 30},
                 // ceil(8 × 1.25) and ceil(20 × 1.25), whichever axis is the larger.
                 {120, 96, 10, 25},
                 {96, 144, 12, 30},
                 // 8 × 1.0625 = 8.5 → 9; 20 × 1.0625 = 21.25 → 22.
                 {102, 96, 9, 22}};
    for (const auto& c : cases) {
        const BalloonMetrics metrics = BalloonMetricsForDpi(c.dpiX, c.dpiY);
        EXPECT_EQ(metrics.margin, c.margin) << c.dpiX << "x" << c.dpiY;
        EXPECT_EQ(metrics.stemHeight, c.stem) << c.dpiX << "x" << c.dpiY;
    }
}

TEST(BalloonGeometry, TheQuadrantIsTheAnchorsQuarterOfTheScreen)
{
    const RECT screen{0, 0, 1000, 800};  // centre (500, 400)
    const struct {
        POINT anchor;
        int quadrant;
    } cases[] = {{{600, 100}, 0}, {{100, 100}, 1}, {{100, 500}, 2}, {{600, 500}, 3},
                 {{500, 400}, 3}, {{499, 399}, 1}, {{500, 399}, 0}, {{499, 400}, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(BalloonQuadrant(c.anchor, screen), c.quadrant) << c.anchor.x << "," << c.anchor.y;
}

// A content of 200 x 50 at 96 DPI: W = 216, H = 50 + 20 + 16 = 86, q = (216 - 20) / 4 = 49.
TEST(BalloonGeometry, TheStemPointsAtTheAnchorFromEachQuarter)
{
    const RECT screen{0, 0, 1000, 800};
    const BalloonMetrics metrics{8, 20};
    const struct {
        POINT anchor;
        RECT window;
        POINT stem[3];
        RECT body;
    } cases[] = {
        // Quadrant 1: tip (q, 1), bases (q + s, s + 1) and (q, s + 1); hangs below the anchor.
        {{300, 200}, {251, 199, 467, 285}, {{69, 21}, {49, 1}, {49, 21}}, {0, 20, 216, 86}},
        // Quadrant 0: tip (s + 3q, 1), bases (3q, s + 1) and (s + 3q, s + 1).
        {{700, 200}, {533, 199, 749, 285}, {{147, 21}, {167, 1}, {167, 21}}, {0, 20, 216, 86}},
        // Quadrant 2: tip (q, H - 2), stands on the anchor.
        {{300, 600}, {251, 516, 467, 602}, {{69, 64}, {49, 84}, {49, 64}}, {0, 0, 216, 66}},
        // Quadrant 3.
        {{700, 600}, {533, 516, 749, 602}, {{147, 64}, {167, 84}, {167, 64}}, {0, 0, 216, 66}},
    };
    for (const auto& c : cases) {
        const BalloonPlacement placed = PlaceBalloon({200, 50}, c.anchor, screen, metrics, false);
        EXPECT_TRUE(EqualRect(&placed.window, &c.window)) << c.anchor.x << "," << c.anchor.y;
        EXPECT_TRUE(EqualRect(&placed.body, &c.body)) << c.anchor.x << "," << c.anchor.y;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(placed.stem[i].x, c.stem[i].x) << c.anchor.x << " point " << i;
            EXPECT_EQ(placed.stem[i].y, c.stem[i].y) << c.anchor.x << " point " << i;
        }
        // The tip lies on the anchor.
        EXPECT_EQ(placed.window.left + placed.stem[1].x, c.anchor.x);
        EXPECT_EQ(placed.window.top + placed.stem[1].y, c.anchor.y);
    }
}

TEST(BalloonGeometry, NearAnEdgeTheBalloonMovesInsideWithItsTipOnTheAnchor)
{
    const RECT screen{0, 0, 1000, 800};
    const BalloonMetrics metrics{8, 20};
    const struct {
        POINT anchor;
        LONG left;  // the window's; W = 216
        LONG tip;   // the tip's x in the window
        const char* why;
    } cases[] = {
        // 20 - 49 = -29 is left of the screen: moved by 29, the tip by -29 to 20.
        {{20, 200}, 0, 20, "left edge"},
        // A margin inside: the tip at the margin, the balloon at the edge.
        {{8, 200}, 0, 8, "a margin inside the left edge"},
        // 990 - 167 = 823, 823 + 216 passes 1000: moved by -39, the tip to 206.
        {{990, 200}, 784, 206, "right edge"},
        // Closer than a margin: the tip stays a margin from the side, so the balloon leaves
        // the screen by what is missing.
        {{3, 200}, -5, 8, "closer than a margin to the left edge"},
        {{997, 200}, 789, 208, "closer than a margin to the right edge"},
    };
    for (const auto& c : cases) {
        const BalloonPlacement placed = PlaceBalloon({200, 50}, c.anchor, screen, metrics, false);
        EXPECT_EQ(placed.window.left, c.left) << c.why;
        EXPECT_EQ(placed.window.right - placed.window.left, 216) << c.why;
        EXPECT_EQ(placed.stem[1].x, c.tip) << c.why;
        EXPECT_EQ(placed.window.left + placed.stem[1].x, c.anchor.x) << c.why << ": on the anchor";
        EXPECT_GE(placed.stem[1].x, metrics.margin) << c.why;
        EXPECT_LE(placed.stem[1].x, 216 - metrics.margin) << c.why;
    }
    // Only the tip moves, unless the whole stem is asked to: then the bases move by -29 too.
    const BalloonPlacement tipOnly = PlaceBalloon({200, 50}, {20, 200}, screen, metrics, false);
    EXPECT_EQ(tipOnly.stem[0].x, 69);
    EXPECT_EQ(tipOnly.stem[2].x, 49);
    const BalloonPlacement whole = PlaceBalloon({200, 50}, {20, 200}, screen, metrics, true);
    EXPECT_EQ(whole.stem[0].x, 40);
    EXPECT_EQ(whole.stem[2].x, 20);
}

class Balloon : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        const RECT work = standin::primary_work_area();
        anchor = {work.left + 300, work.top + 200};
        standin::mouse_move(anchor.x, anchor.y);
    }
    void TearDown() override
    {
        balloon.reset();
        ControlTest::TearDown();
    }

    // A balloon owned by the test at the anchor.
    CBalloonHelp& Make(DWORD options, UINT timeout = 0, LPCWSTR url = nullptr)
    {
        standin::mouse_move(anchor.x, anchor.y);
        balloon = std::make_unique<CBalloonHelp>();
        EXPECT_TRUE(balloon->Create(nullptr, L"Title", L"Some content", &anchor, options, url,
                                    timeout, BalloonDefaultLayout));
        standin::pump_messages();
        return *balloon;
    }
    bool Shown() const
    {
        standin::pump_messages();
        return balloon->IsWindow() && balloon->IsWindowVisible();
    }
    POINT OnScreen(POINT client) const
    {
        balloon->ClientToScreen(&client);
        return client;
    }

    POINT anchor{};
    std::unique_ptr<CBalloonHelp> balloon;
};

TEST_F(Balloon, ATimeOutHidesItAndATimeOutOfZeroStartsNoTimer)
{
    Make(0, 0);
    standin::advance_clock(60000);
    EXPECT_TRUE(Shown()) << "no time-out";

    Make(0, 500);
    standin::advance_clock(499);
    EXPECT_TRUE(Shown());
    standin::advance_clock(1);
    EXPECT_FALSE(Shown()) << "hidden and closed at 500 ms";
}

TEST_F(Balloon, AClickLeavingTheKeepAliveAreaOrDeactivationHideIt)
{
    Make(0x8);
    standin::click(standin::MouseButton::left, anchor.x + 400, anchor.y + 300);
    EXPECT_FALSE(Shown()) << "a click anywhere";

    Make(BalloonCloseOnMouseLeave);
    standin::mouse_move(anchor.x + 3, anchor.y - 3);
    EXPECT_TRUE(Shown()) << "within the tolerance of where the mouse was";
    standin::mouse_move(anchor.x + 4, anchor.y);
    EXPECT_FALSE(Shown());

    Make(BalloonCloseOnMouseLeave | BalloonKeepAliveFirstRect);
    balloon->SetFirstWindowRect({anchor.x - 10, anchor.y - 10, anchor.x + 10, anchor.y + 10});
    standin::mouse_move(anchor.x + 9, anchor.y + 9);
    EXPECT_TRUE(Shown()) << "inside the first window rectangle";
    standin::mouse_move(anchor.x + 10, anchor.y);
    EXPECT_FALSE(Shown());

    Make(0);
    balloon->SendMessage(WM_ACTIVATEAPP, FALSE);
    EXPECT_TRUE(Shown()) << "deactivation does not close it unless asked";
    Make(BalloonCloseOnDeactivate);
    balloon->SendMessage(WM_ACTIVATEAPP, TRUE);
    EXPECT_TRUE(Shown());
    balloon->SendMessage(WM_ACTIVATEAPP, FALSE);
    EXPECT_FALSE(Shown());
}

TEST_F(Balloon, TheCloseButtonGoesHotAndPressedAndClosesIt)
{
    Make(BalloonCloseButton);
    RECT client{};
    balloon->GetClientRect(&client);
    const POINT inside = OnScreen({client.right - 7, 7});  // the 14 x 14 box at the top right
    const POINT outside = OnScreen({client.right - 30, 7});
    ASSERT_EQ(GetCapture(), balloon->m_hWnd) << "the balloon takes the mouse";
    standin::mouse_move(outside.x, outside.y);
    standin::pump_messages();
    EXPECT_EQ(balloon->GetCloseButtonState(), 0x4000u) << "flat";
    standin::mouse_move(inside.x, inside.y);
    standin::pump_messages();
    EXPECT_EQ(balloon->GetCloseButtonState(), 0x1000u) << "hot";
    standin::advance_clock(100);
    EXPECT_TRUE(Shown()) << "the hover check keeps it";
    EXPECT_EQ(balloon->GetCloseButtonState(), 0x1000u);
    standin::mouse_down(standin::MouseButton::left, inside.x, inside.y);
    standin::pump_messages();
    EXPECT_EQ(balloon->GetCloseButtonState(), 0x1200u) << "hot and pressed";
    EXPECT_EQ(GetCapture(), balloon->m_hWnd);
    standin::mouse_up(standin::MouseButton::left, inside.x, inside.y);
    EXPECT_FALSE(Shown());
}

TEST_F(Balloon, ALinkCallsItsCallbackAndAUrlGoesToTheShell)
{
    int called = 0;
    Make(BalloonClickableLink);
    balloon->SetLink(L"Open the help", [&] { ++called; });
    const RECT link = balloon->GetLinkRect();
    ASSERT_FALSE(IsRectEmpty(&link));
    const POINT inside = OnScreen({(link.left + link.right) / 2, (link.top + link.bottom) / 2});
    standin::click(standin::MouseButton::left, inside.x, inside.y);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(called, 1);

    standin::clear_shell_executions();
    Make(0, 0, L"https://example.org/help");
    const POINT body = OnScreen({10, 30});
    standin::click(standin::MouseButton::left, body.x, body.y);
    EXPECT_FALSE(Shown());
    const auto executions = standin::shell_executions();
    ASSERT_EQ(executions.size(), 1u);
    EXPECT_EQ(executions[0].file, L"https://example.org/help");
    EXPECT_EQ(executions[0].owner, nullptr);
    EXPECT_EQ(executions[0].show, SW_SHOWNORMAL);
}

TEST_F(Balloon, ASecondCreateReusesTheWindow)
{
    Make(0);
    const HWND first = balloon->m_hWnd;
    POINT elsewhere{anchor.x + 900, anchor.y + 500};
    ASSERT_TRUE(balloon->Create(nullptr, L"Second", L"Other content", &elsewhere, 0, nullptr, 0,
                                BalloonDefaultLayout));
    EXPECT_EQ(balloon->m_hWnd, first);
    wchar_t title[32] = {};
    GetWindowTextW(first, title, 32);
    EXPECT_STREQ(title, L"Second");
    EXPECT_EQ(balloon->GetQuadrant(), 3) << "moved to the new anchor, at the lower right";
}

TEST_F(Balloon, TheClassicBodyIsTheInfoColourWithinItsRoundedRegion)
{
    Make(0);
    const standin::Image image = controls_test::Picture(balloon->m_hWnd);
    ASSERT_GT(image.width, 0);
    RECT client{};
    balloon->GetClientRect(&client);
    POINT corner{0, 0};
    balloon->ClientToScreen(&corner);
    RECT window{};
    balloon->GetWindowRect(&window);
    const int x = corner.x - window.left + client.right - 2;
    const int y = corner.y - window.top + client.bottom - 2;
    EXPECT_EQ(image.color(x, y), GetSysColor(COLOR_INFOBK)) << "the client's corner";
    EXPECT_EQ(image.at(0, image.height - 1) >> 24, 0u) << "outside the rounded region";
    EXPECT_EQ(balloon->GetQuadrant(), 1) << "the anchor in the upper left";
    EXPECT_EQ(image.at(balloon->GetMargin(), 0) >> 24, 0u) << "beside the stem";
}

TEST_F(Balloon, TheTestThemeDrawsTheBodyAndStemInItsColours)
{
    standin::set_test_theme(true);
    Make(0);
    const standin::Image image = controls_test::Picture(balloon->m_hWnd);
    const COLORREF body = standin::test_theme_color(L"TOOLTIP", 3, 1);
    const COLORREF stem = standin::test_theme_color(L"TOOLTIP", 6, 1);  // quadrant 1: state 1
    EXPECT_EQ(image.color(image.width / 2, image.height - 3), body);
    EXPECT_TRUE(controls_test::Shows(image, {0, 0, image.width, balloon->GetStemHeight()}, stem));
    balloon.reset();
    EXPECT_EQ(standin::open_theme_handles(), 0) << "both holders closed their handles";
}

}  // namespace
