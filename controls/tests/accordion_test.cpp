// The accordion pane on synthesised input and the test clock: expanding with the parent's
// content, the animated heights, collapsing, the hot look, the done mark and the tip balloon.

#include "controls/accordion.h"
#include "controls/tests/control_test_support.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_class.h"

namespace {

using namespace VSKControls;
using controls_test::Balloons;
using controls_test::ControlTest;
using controls_test::RecordingParent;

constexpr int Left = 100;
constexpr int Top = 100;
constexpr int Width = 300;
constexpr int Collapsed = 30;
constexpr int ContentHeight = 100;

class AccordionPane : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        standin::mouse_move(0, 0);
        parent = std::make_unique<RecordingParent>(Left, Top, 400, 400);
        // The parent makes a content window for every expansion.
        parent->answer([this](UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            auto& notify = *reinterpret_cast<AccordionNotify*>(lParam);
            if (message != WM_NOTIFY || notify.header.code != AccordionExpanding || !offer)
                return std::nullopt;
            content = CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, Width, ContentHeight,
                                      parent->window(), nullptr, nullptr, nullptr);
            notify.content = content;
            return 0;
        });
        ASSERT_NE(pane.Create(parent->window(), {0, 0, Width, Collapsed}, L"Pressure calibration",
                              WS_CHILD | WS_VISIBLE, 77),
                  nullptr);
        standin::pump_messages();
        parent->clear();
    }
    void TearDown() override
    {
        pane.DestroyWindow();
        parent.reset();
        ControlTest::TearDown();
    }

    int Height() const
    {
        RECT rect{};
        ::GetWindowRect(pane.m_hWnd, &rect);
        return rect.bottom - rect.top;
    }
    // Clicks apart enough not to make a double click.
    void ClickHeader()
    {
        standin::click(standin::MouseButton::left, Left + 150 + 40 * (clicks++ % 2), Top + 15);
        standin::pump_messages();
    }
    // Moves the clock and lets the animation take its step.
    int After(DWORD milliseconds)
    {
        standin::advance_clock(milliseconds);
        standin::pump_messages();
        return Height();
    }
    void MoveTo(int x, int y)
    {
        standin::mouse_move(x, y);
        standin::pump_messages();
    }

    std::unique_ptr<RecordingParent> parent;
    Accordion pane;
    HWND content = nullptr;
    bool offer = true;
    int clicks = 0;
};

TEST_F(AccordionPane, AClickExpandsWithTheParentsWindowOverAnimatedSteps)
{
    ClickHeader();
    EXPECT_EQ(parent->count(WM_NOTIFY, AccordionExpanding), 1);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(pane.GetContent(), content);
    EXPECT_EQ(GetParent(content), pane.m_hWnd);
    RECT placed{};
    GetWindowRect(content, &placed);
    EXPECT_EQ(placed.top - Top, Collapsed) << "below the header";
    EXPECT_NE(IsWindowVisible(content), FALSE);
    EXPECT_EQ(pane.GetState(), AccordionState::expanding);

    // start + (target - start) × t / 120 with start 30, target 30 + 100, truncated.
    EXPECT_EQ(After(30), 55);
    EXPECT_EQ(parent->count(WM_NOTIFY, AccordionStep), 1) << "one step notification a tick";
    EXPECT_EQ(After(20), 71) << "30 + 100 × 50 / 120 = 71.7";
    EXPECT_EQ(After(69), 129) << "at 119 ms";
    EXPECT_EQ(pane.GetState(), AccordionState::expanding);
    EXPECT_EQ(After(10), 130) << "the target from 120 ms on (the timer ticks every 10 ms)";
    EXPECT_EQ(pane.GetState(), AccordionState::expanded);
    EXPECT_EQ(parent->count(WM_NOTIFY, AccordionStep), 4);
    EXPECT_EQ(After(100), 130) << "the timer is gone";
    EXPECT_EQ(parent->count(WM_NOTIFY, AccordionStep), 4);
}

TEST_F(AccordionPane, CollapsingDestroysTheContentUnlessItIsKept)
{
    ClickHeader();
    After(120);
    ClickHeader();
    EXPECT_EQ(parent->count(WM_NOTIFY, AccordionCollapsing), 1);
    EXPECT_EQ(After(50), 88) << "130 - 100 × 50 / 120 = 88.3";
    EXPECT_NE(IsWindow(content), FALSE) << "until the collapse ends";
    EXPECT_EQ(After(70), Collapsed);
    EXPECT_EQ(pane.GetState(), AccordionState::collapsed);
    EXPECT_EQ(IsWindow(content), FALSE);
    EXPECT_EQ(pane.GetContent(), nullptr);

    pane.SetKeepContent(true);
    ClickHeader();
    After(120);
    const HWND kept = content;
    ClickHeader();
    After(120);
    EXPECT_NE(IsWindow(kept), FALSE);
    EXPECT_EQ(pane.GetContent(), kept);
    parent->clear();
    pane.SetExpanded(true);
    EXPECT_EQ(pane.GetContent(), kept) << "the kept content, not a new one offered";
    EXPECT_EQ(After(120), Collapsed + ContentHeight);
    parent->clear();
    pane.SetExpanded(true);
    EXPECT_TRUE(parent->codes(WM_NOTIFY).empty()) << "the same state again: nothing";
}

TEST_F(AccordionPane, WithoutContentItGrowsToTheCollapsedHeightAndNeverBelow)
{
    offer = false;
    // Made shorter by the layout while collapsed and idle.
    SetWindowPos(pane.m_hWnd, nullptr, 0, 0, Width, 10, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Height(), 10);
    EXPECT_EQ(pane.GetHeaderHeight(), 10);
    pane.SetExpanded(true);
    EXPECT_EQ(pane.GetContent(), nullptr);
    EXPECT_EQ(After(30), Collapsed) << "10 + 20 × 30 / 120 = 15 is below the collapsed height";
    EXPECT_EQ(After(90), Collapsed);
    pane.SendMessage(AccordionContentResized);
    EXPECT_EQ(After(30), Collapsed)
        << "header height 10 + 0 for no content, and never below the collapsed height";
}

TEST_F(AccordionPane, ADoubleClickTogglesOnce)
{
    standin::click(standin::MouseButton::left, Left + 150, Top + 15);
    standin::click(standin::MouseButton::left, Left + 150, Top + 15);
    standin::pump_messages();
    EXPECT_EQ(parent->count(WM_NOTIFY, AccordionExpanding), 1);
    EXPECT_EQ(parent->count(WM_NOTIFY, AccordionCollapsing), 0);
}

TEST_F(AccordionPane, TheHeaderStaysHotThroughAnAnimationTellingEachChangeOnce)
{
    const standin::Image idle = controls_test::Picture(pane.m_hWnd);
    EXPECT_EQ(idle.color(150, 0), RGB(0xED, 0xED, 0xED)) << "the idle header's top row";
    MoveTo(Left + 100, Top + 10);
    MoveTo(Left + 120, Top + 12);
    EXPECT_TRUE(pane.IsHot());
    EXPECT_EQ(parent->count(WM_NOTIFY, AccordionHotChanged), 1);
    EXPECT_EQ(controls_test::Picture(pane.m_hWnd).color(150, 0), RGB(0xF0, 0xF0, 0xF0));

    ClickHeader();
    for (int step = 0; step < 4; ++step) {
        After(30);
        MoveTo(Left + 100 + step, Top + 10);
        EXPECT_EQ(controls_test::Picture(pane.m_hWnd).color(150, 0), RGB(0xF0, 0xF0, 0xF0))
            << "hot at step " << step;
    }
    EXPECT_EQ(parent->count(WM_NOTIFY, AccordionHotChanged), 1) << "nothing changed";
    MoveTo(Left + 100, Top + Collapsed + 20);  // over the content, off the header
    EXPECT_FALSE(pane.IsHot());
    EXPECT_EQ(parent->count(WM_NOTIFY, AccordionHotChanged), 2);
    MoveTo(Left + 100, Top + 10);
    MoveTo(Left + 350, Top + 10);  // out of the pane from the hot header
    EXPECT_EQ(parent->count(WM_NOTIFY, AccordionHotChanged), 3);
    EXPECT_EQ(parent->count(WM_NOTIFY, AccordionLeftHot), 1);
    EXPECT_EQ(controls_test::Picture(pane.m_hWnd).color(150, 0), RGB(0xED, 0xED, 0xED));
}

TEST_F(AccordionPane, TheDoneMarkWithGreenTextAndTheTipMarkerWithNormalText)
{
    pane.SendMessage(AccordionSetDone, TRUE);
    const RECT header{0, 0, Width, Collapsed};
    const standin::Image done = controls_test::Picture(pane.m_hWnd);
    EXPECT_TRUE(controls_test::Shows(done, header, RGB(0x35, 0x5B, 0x27))) << "dark green text";
    EXPECT_TRUE(controls_test::Shows(done, {0, 0, 20, Collapsed}, RGB(46, 139, 62)))
        << "the done mark's green";

    pane.SendMessage(AccordionSetTip, reinterpret_cast<WPARAM>(L"Check"),
                     reinterpret_cast<LPARAM>(L"The pressure channel has no calibration."));
    const standin::Image tip = controls_test::Picture(pane.m_hWnd);
    EXPECT_FALSE(controls_test::Shows(tip, header, RGB(0x35, 0x5B, 0x27)));
    EXPECT_TRUE(controls_test::Shows(tip, header, RGB(0x44, 0x44, 0x44))) << "the normal grey";
    EXPECT_TRUE(controls_test::Shows(tip, {0, 0, 20, Collapsed}, RGB(242, 192, 30)))
        << "the tip marker's yellow";
}

TEST_F(AccordionPane, TheTipBalloonShowsOncePerEntryIntoTheMarker)
{
    pane.SendMessage(AccordionSetTip, reinterpret_cast<WPARAM>(L"Check"),
                     reinterpret_cast<LPARAM>(L"The pressure channel has no calibration."));
    const RECT marker = pane.TipMarkerRect();
    ASSERT_FALSE(IsRectEmpty(&marker));
    const int x = Left + (marker.left + marker.right) / 2;
    const int y = Top + (marker.top + marker.bottom) / 2;
    MoveTo(x + 60, y);
    EXPECT_EQ(Balloons(), 0);
    MoveTo(x, y);
    EXPECT_EQ(Balloons(), 1) << "entering the marker";
    MoveTo(x + 1, y + 1);
    EXPECT_EQ(Balloons(), 1) << "moving within it";
    for (int pass = 0; pass < 2; ++pass) {
        MoveTo(x + 60, y);  // out: the balloon goes
        MoveTo(x + 61, y);
        EXPECT_EQ(Balloons(), 0);
        MoveTo(x, y);
        EXPECT_EQ(Balloons(), 1) << "entry " << pass + 2;
    }
    MoveTo(x + 60, y);
}

}  // namespace
