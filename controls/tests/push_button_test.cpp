// The bitmap-and-text push button: its tooltip, clicks and toggling, and its faces.

#include <string>
#include <vector>

#include "controls/bmp_txt_button.h"
#include "controls/tests/control_test_support.h"
#include "platform/win32/controls.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/test_theme.h"
#include "platform/win32/timers.h"

namespace {

using controls_test::ControlTest;
using VSKControls::TBmpTxtButton;

constexpr int ButtonId = 42;

// A visible window that counts the clicks its buttons tell it.
class Panel : public OWL::TWindow {
public:
    Panel() : OWL::TWindow(nullptr, L"Panel")
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.X = 100;
        Attr.Y = 100;
        Attr.W = 300;
        Attr.H = 200;
    }
    LRESULT EvCommand(UINT id, HWND control, UINT code) override
    {
        if (id == ButtonId && code == BN_CLICKED) ++clicks;
        return OWL::TWindow::EvCommand(id, control, code);
    }
    int clicks = 0;
};

class PushButtons : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        panel.Create();
    }
    // A button at (20, 20), 100 x 30, with a tooltip.
    TBmpTxtButton& Make(const wchar_t* text = L"Help", const wchar_t* tooltip = L"Open the help")
    {
        buttons.push_back(std::make_unique<TBmpTxtButton>(&panel, ButtonId, text, 0, 0, 0, 0,
                                                          VSK::String(tooltip)));
        TBmpTxtButton& button = *buttons.back();
        button.Create();
        button.MoveWindow(20, 20, 100, 30, true);
        standin::pump_messages();
        return button;
    }
    POINT At(const TBmpTxtButton& button, POINT client) const
    {
        return button.ClientToScreen(client);
    }
    void MoveTo(const TBmpTxtButton& button, POINT client)
    {
        const POINT p = At(button, client);
        standin::mouse_move(p.x, p.y);
        standin::pump_messages();
    }
    void Leave()
    {
        standin::mouse_move(0, 0);
        standin::pump_messages();
    }
    void Advance(DWORD milliseconds)
    {
        for (DWORD step = 0; step < milliseconds; step += 100) {
            standin::advance_clock(100);
            standin::pump_messages();
        }
    }

    Panel panel;
    std::vector<std::unique_ptr<TBmpTxtButton>> buttons;
};

TEST_F(PushButtons, TheTooltipShowsAfter500MsBelowTheCursorAndGoesAfterItsLife)
{
    TBmpTxtButton& button = Make();
    MoveTo(button, {10, 10});
    Advance(400);
    EXPECT_EQ(button.GetTooltip(), nullptr);
    Advance(100);
    ASSERT_NE(button.GetTooltip(), nullptr);
    const POINT cursor = At(button, {10, 10});
    // The popup's window lies 2 pixels right of and below the point it is given.
    const RECT tip = button.GetTooltip()->GetWindowRect();
    EXPECT_EQ(tip.left, cursor.x - 3 + 2);
    EXPECT_EQ(tip.top, cursor.y + 19 + 2);
    Advance(4500);
    EXPECT_NE(button.GetTooltip(), nullptr) << "at 5 s of hovering";
    Advance(500);
    EXPECT_EQ(button.GetTooltip(), nullptr) << "a little over 5 s";
}

TEST_F(PushButtons, ALaterHoverGetsTheTooltipsWholeLife)
{
    TBmpTxtButton& button = Make();
    MoveTo(button, {10, 10});
    Advance(2000);
    ASSERT_NE(button.GetTooltip(), nullptr);
    Leave();
    EXPECT_EQ(button.GetTooltip(), nullptr) << "leaving hides it";
    MoveTo(button, {12, 10});
    Advance(5000);
    EXPECT_NE(button.GetTooltip(), nullptr) << "the earlier hover's time does not count";
    Advance(500);
    EXPECT_EQ(button.GetTooltip(), nullptr);
}

TEST_F(PushButtons, AClickOrAKeyHidesTheTooltipAtOnce)
{
    TBmpTxtButton& button = Make();
    MoveTo(button, {10, 10});
    Advance(500);
    ASSERT_NE(button.GetTooltip(), nullptr);
    button.SetFocus();
    standin::press_key(VK_SHIFT);
    standin::pump_messages();
    EXPECT_EQ(button.GetTooltip(), nullptr) << "a key";

    Leave();
    MoveTo(button, {10, 10});
    Advance(500);
    ASSERT_NE(button.GetTooltip(), nullptr);
    const POINT p = At(button, {10, 10});
    standin::click(standin::MouseButton::left, p.x, p.y);
    standin::pump_messages();
    EXPECT_EQ(button.GetTooltip(), nullptr) << "a click";
    // After a click it stays away until the mouse has left and come back.
    MoveTo(button, {14, 12});
    Advance(1000);
    EXPECT_EQ(button.GetTooltip(), nullptr);
    Leave();
    MoveTo(button, {10, 10});
    Advance(500);
    EXPECT_NE(button.GetTooltip(), nullptr);
}

TEST_F(PushButtons, AnEmptyTooltipNeverShows)
{
    TBmpTxtButton& button = Make(L"Help", L"");
    MoveTo(button, {10, 10});
    Advance(1000);
    EXPECT_EQ(button.GetTooltip(), nullptr);
}

TEST_F(PushButtons, OneClickedPerClickAndNoneForAReleaseOutside)
{
    TBmpTxtButton& button = Make();
    const POINT inside = At(button, {10, 10});
    standin::click(standin::MouseButton::left, inside.x, inside.y);
    standin::pump_messages();
    EXPECT_EQ(panel.clicks, 1);
    EXPECT_FALSE(button.IsSet(OWL::TGlyphButton::biPushed));
    // Moving over it after the click does not press it again.
    MoveTo(button, {12, 12});
    EXPECT_FALSE(button.IsSet(OWL::TGlyphButton::biPushed));
    Leave();
    MoveTo(button, {10, 10});
    standin::mouse_down(standin::MouseButton::left, inside.x, inside.y);
    const POINT outside = At(button, {150, 10});
    standin::mouse_up(standin::MouseButton::left, outside.x, outside.y);
    standin::pump_messages();
    EXPECT_EQ(panel.clicks, 1) << "released outside";
}

TEST_F(PushButtons, InToggleModeEveryReleaseFlipsTheState)
{
    TBmpTxtButton& button = Make();
    button.SetToggleMode(true);
    const POINT inside = At(button, {10, 10});
    const POINT outside = At(button, {150, 10});
    // Released inside, the button stays pushed while its state is 1. Dragged outside, the
    // classic button lets its pushed look go before the release; the state flips all the same.
    struct Step {
        POINT release;
        int state;
        int clicks;
    };
    const Step steps[] = {
        {inside, 1, 1},
        {inside, 0, 2},
        {outside, 1, 2},  // flips outside too, without a click
        {outside, 0, 2},
    };
    for (const Step& step : steps) {
        MoveTo(button, {10, 10});
        standin::mouse_down(standin::MouseButton::left, inside.x, inside.y);
        standin::pump_messages();
        standin::mouse_move(step.release.x, step.release.y);
        standin::pump_messages();
        standin::mouse_up(standin::MouseButton::left, step.release.x, step.release.y);
        standin::pump_messages();
        EXPECT_EQ(button.GetToggleState(), step.state);
        if (step.release.x == inside.x) {
            EXPECT_EQ(button.IsSet(OWL::TGlyphButton::biPushed), step.state == 1);
        }
        EXPECT_EQ(panel.clicks, step.clicks);
        Leave();
        // Past the double-click time: a double click counts as a release.
        standin::advance_clock(GetDoubleClickTime() + 1);
        standin::pump_messages();
    }
}

TEST_F(PushButtons, AnAmpersandIsNotDrawn)
{
    const standin::Image joined = controls_test::Picture(Make(L"ab", L"").GetHandle());
    for (const wchar_t* text : {L"a&b", L"a&&b"}) {
        const standin::Image drawn = controls_test::Picture(Make(text, L"").GetHandle());
        EXPECT_EQ(drawn.pixels, joined.pixels) << std::wstring(text).size();
    }
}

TEST_F(PushButtons, ClassicBordersAreRaisedAndSunken)
{
    TBmpTxtButton& button = Make();
    ASSERT_TRUE(button.IsClassic());
    const standin::Image up = controls_test::Picture(button.GetHandle());
    EXPECT_EQ(up.color(0, 0), GetSysColor(COLOR_3DLIGHT)) << "raised";
    EXPECT_EQ(up.color(99, 29), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(up.color(4, 26), GetSysColor(COLOR_BTNFACE)) << "the face";
    button.SendMessage(BM_SETSTATE, TRUE);
    const standin::Image down = controls_test::Picture(button.GetHandle());
    EXPECT_EQ(down.color(0, 0), GetSysColor(COLOR_3DSHADOW)) << "sunken";
}

TEST_F(PushButtons, TheThemedStatesAndOneOpenHandleAfterEachPaint)
{
    standin::set_test_theme(true);
    TBmpTxtButton& button = Make();
    ASSERT_FALSE(button.IsClassic());
    const int open = standin::open_theme_handles();
    auto paintedState = [&] {
        standin::clear_theme_calls();
        button.Invalidate();
        controls_test::Picture(button.GetHandle());
        EXPECT_EQ(standin::open_theme_handles(), open) << "the paint's own handle is closed";
        int state = 0;
        for (const standin::ThemeCall& call : standin::theme_calls())
            if (call.function == "DrawThemeBackground" && call.theme_class == L"BUTTON")
                state = call.state;
        return state;
    };
    EXPECT_EQ(paintedState(), 1) << "normal";
    button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(paintedState(), 5) << "default";
    MoveTo(button, {10, 10});
    EXPECT_EQ(paintedState(), 2) << "hot, with the focus look";
    button.SendMessage(BM_SETSTATE, TRUE);
    EXPECT_EQ(paintedState(), 3) << "pushed";
    button.EnableWindow(false);
    EXPECT_EQ(paintedState(), 4) << "disabled";
}

TEST_F(PushButtons, TheHelpButtonShowsTheHelpGlyphAndTooltip)
{
    const std::unique_ptr<TBmpTxtButton> help = TBmpTxtButton::HelpButton(&panel, ButtonId);
    EXPECT_EQ(std::wstring(help->GetTooltipText().CStr()), L"Open Tavrin help");
    EXPECT_TRUE(help->IsSet(OWL::TGlyphButton::biShowGlyph));
    help->Create();
    help->MoveWindow(20, 20, 24, 24, true);
    const standin::Image picture = controls_test::Picture(help->GetHandle());
    // The glyph, centred on the face within the 2-pixel border: its blue disc left of the mark
    // (glyph pixel (3, 8)), and its light grey corner in the face's colour.
    EXPECT_EQ(picture.color(7, 12), RGB(40, 96, 168)) << std::hex << picture.color(7, 12);
    EXPECT_EQ(picture.color(4, 4), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
