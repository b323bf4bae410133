/*
 * Checks how a strip of gadgets lays itself out, passes the mouse on and links its buttons to
 * command handlers in the owner window. Gadgets are inserted before the strip is created, and
 * their bounds are then read back through their ids. A click on a button gadget becomes a command
 * for the owner, while the idle action asks the owner whether each command may run. Handlers and
 * watched gadgets write to one shared list, which the fixture empties before each test.
 */
#include "platform/owl/gadget_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/owl/button_gadget.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"

namespace {

std::vector<std::string> heard;

// The strip's owner: it runs the gadgets' commands and says whether they may run.
class TOwner : public OWL::TWindow {
public:
    // The owner stands away from the screen's corner, so the tests have to turn strip coordinates
    // into screen coordinates before moving the mouse.
    TOwner() : OWL::TWindow(nullptr, L"owner")
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.X = 100;
        Attr.Y = 100;
        Attr.W = 300;
        Attr.H = 100;
    }
    // Read each time the enabling handler runs, so a test may change it between two idle actions.
    bool zoomEnabled = false;

protected:
    void CmCompress() { heard.push_back("compress"); }
    void CeZoom(OWL::TCommandEnabler& enabler)
    {
        enabler.Enable(zoomEnabled);
        // Asks for the checked state whether or not the command is enabled; a button gadget shows
        // it as Down unless told to ignore it.
        enabler.SetCheck(OWL::TCommandEnabler::Checked);
    }

    DECLARE_RESPONSE_TABLE(TOwner);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TOwner, OWL::TWindow)
EV_COMMAND(109, CmCompress),
EV_COMMAND_ENABLE(103, CeZoom),
END_RESPONSE_TABLE;
// clang-format on

// A gadget that reports what the mouse does over it.
class TWatched : public OWL::TGadget {
public:
    // With the plain border of 1, the margins alone make the desired size: 2 * (10 + 1) = 22 wide
    // and 2 * (5 + 1) = 12 high.
    explicit TWatched(int id) : OWL::TGadget(id, Plain) { Margins = {10, 10, 5, 5}; }
    void MouseEnter(UINT, const POINT&) override { heard.push_back("enter " + std::to_string(Id)); }
    void MouseLeave(UINT, const POINT&) override { heard.push_back("leave " + std::to_string(Id)); }
};

class OwlGadgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        heard.clear();
        standin::reset_input();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // owner having a window.
        ASSERT_TRUE(owner.Create());
    }
    void TearDown() override { standin::reset_input(); }

    TOwner owner;
};

TEST_F(OwlGadgets, GadgetsAreLaidOutByTheirDesiredSizesAndMeetTheMouse)
{
    OWL::TGadgetWindow strip(&owner);
    strip.Attr.W = 300;
    strip.Attr.H = 30;
    // The strip takes the gadget over: the test deletes only the one that it removes again.
    strip.Insert(*new TWatched(1));
    strip.Insert(*new TWatched(2));
    ASSERT_TRUE(strip.Create());
    // Plain borders of 1 and margins of 10 on either side: 22 wide.
    EXPECT_EQ(strip.GadgetWithId(1)->GetBounds().right, 22);
    EXPECT_EQ(strip.GadgetWithId(2)->GetBounds().left, 22);
    SIZE wanted{};
    strip.GetDesiredSize(wanted);
    EXPECT_EQ(wanted.cx, 44);
    EXPECT_EQ(wanted.cy, 12);

    const POINT first = strip.ClientToScreen({5, 5});
    // The three stops are x = 5 in the first gadget, 27 in the second, which spans 22 to 44, and
    // 405, beyond the strip's 300.
    for (const int x : {first.x, first.x + 22, first.x + 400}) {
        standin::mouse_move(x, first.y);
        // Pumped after each move, so that every position is handled on its own and gives its enter
        // and leave.
        standin::pump_messages();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"enter 1", "leave 1", "enter 2", "leave 2"}));
    EXPECT_EQ(strip.GadgetFromPoint({30, 5}), strip.GadgetWithId(2));
    // Remove hands the gadget back to the caller, who then has to delete it.
    OWL::TGadget* removed = strip.Remove(*strip.GadgetWithId(1));
    ASSERT_NE(removed, nullptr);
    delete removed;
    EXPECT_EQ(strip.GadgetWithId(2)->GetBounds().left, 0) << "laid out again";
}

// A row 300 wide of a 22-pixel gadget and two wide as possible: they share the 278 pixels
// left, 139 each, and follow the window's width, but not below the 22 pixels they want.
TEST_F(OwlGadgets, GadgetsWideAsPossibleShareWhatTheRowLeaves)
{
    OWL::TGadgetWindow strip(&owner);
    strip.Attr.W = 300;
    strip.Attr.H = 30;
    for (const int id : {1, 2, 3}) {
        auto* gadget = new TWatched(id);
        // Gadget 1 keeps its desired 22 pixels; only 2 and 3 stretch.
        gadget->WideAsPossible = id != 1;
        strip.Insert(*gadget);
    }
    ASSERT_TRUE(strip.Create());
    using Span = std::pair<LONG, LONG>;
    // Looks the gadget up at each call, so it shows the bounds of the latest layout.
    const auto span = [&](int id) {
        const RECT& bounds = strip.GadgetWithId(id)->GetBounds();
        return Span{bounds.left, bounds.right};
    };
    EXPECT_EQ(span(1), Span(0, 22));
    EXPECT_EQ(span(2), Span(22, 161));
    EXPECT_EQ(span(3), Span(161, 300));
    // The height is stretched too: the gadget wants 12 but fills the strip's 30.
    EXPECT_EQ(strip.GadgetWithId(3)->GetBounds().bottom, 30);
    // 122 less the fixed 22 leaves 100, so each of the two gets 50: 22 to 72 and 72 to 122.
    strip.MoveWindow(0, 0, 122, 30);
    EXPECT_EQ(span(2), Span(22, 72)) << "narrower with the window";
    EXPECT_EQ(span(3), Span(72, 122));
    // Only 28 pixels are left, 14 each, which is less than the 22 they want. Both keep 22, and the
    // row runs to 66, past the window's 50.
    strip.MoveWindow(0, 0, 50, 30);
    EXPECT_EQ(span(2), Span(22, 44)) << "as wide as it wants";
    EXPECT_EQ(span(3), Span(44, 66));
}

TEST_F(OwlGadgets, AButtonGadgetClicksAndTakesItsEnablingFromTheCommandTarget)
{
    OWL::TGadgetWindow strip(&owner);
    strip.Attr.W = 300;
    strip.Attr.H = 30;
    auto* compress = new OWL::TButtonTextGadget(109, 0, OWL::TButtonTextGadget::sText,
                                                OWL::TButtonGadget::Command, true);
    compress->SetText(L"Compress");
    // A non-exclusive button can stay down, so the check state from the owner's enabling handler
    // shows in it.
    auto* zoom = new OWL::TButtonTextGadget(103, 0, OWL::TButtonTextGadget::sText,
                                            OWL::TButtonGadget::NonExclusive, true);
    zoom->SetText(L"Zoom");
    strip.Insert(*compress);
    strip.Insert(*zoom);
    ASSERT_TRUE(strip.Create());

    // Text gadgets want their text's width, or four average characters, plus their raised
    // borders (1) and margins (2) on either side.
    const HDC dc = GetDC(nullptr);
    // Measured in the strip's own font, since another font would give another width; the former
    // font goes back before the DC is released.
    const HGDIOBJ previous = SelectObject(dc, strip.GetFont().GetHandle());
    SIZE text{};
    GetTextExtentPoint32W(dc, L"Compress", 8, &text);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    SIZE wanted{};
    compress->GetDesiredSize(wanted);
    EXPECT_EQ(wanted.cx, text.cx + 1 + 2 + 2 + 1);

    const RECT bounds = compress->GetBounds();
    // The height of 10 lies inside the 30-pixel strip, and the middle of the bounds keeps the
    // click clear of the button's edges.
    const POINT middle = strip.ClientToScreen({(bounds.left + bounds.right) / 2, 10});
    standin::click(standin::MouseButton::left, middle.x, middle.y);
    standin::pump_messages();
    EXPECT_EQ(heard, std::vector<std::string>{"compress"}) << "the command reached the owner";

    // Runs the enabling by hand, as no message loop is idling here. The owner's handler refuses
    // 103 and asks for a check.
    strip.IdleAction(0);
    EXPECT_FALSE(zoom->GetEnabled());
    EXPECT_EQ(zoom->GetButtonState(), OWL::TButtonGadget::Down);
    EXPECT_TRUE(compress->GetEnabled()) << "no entry for it: left as it was";
    owner.zoomEnabled = true;
    // From here the owner's enabling still counts but its check does not. The first idle action
    // left the button down, so it is raised by hand to show that the second leaves it up.
    zoom->SetIgnoreCommandEnableSetCheck(true);
    zoom->SetButtonState(OWL::TButtonGadget::Up);
    strip.IdleAction(0);
    EXPECT_TRUE(zoom->GetEnabled());
    EXPECT_EQ(zoom->GetButtonState(), OWL::TButtonGadget::Up);
}

}  // namespace
