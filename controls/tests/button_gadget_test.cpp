// The themed button gadgets, their gadget windows and the menu gadgets.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/gdiplus_starter.h"
#include "controls/tests/control_test_support.h"
#include "controls/ux_button_gadget.h"
#include "controls/ux_gadget_window.h"
#include "controls/ux_menu_gadget.h"
#include "controls/ux_theme_ui_face.h"
#include "foundation/module_instance.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/monitors.h"
#include "platform/win32/resource.h"
#include "platform/win32/test_theme.h"
#include "platform/win32/timers.h"

namespace {

using controls_test::ControlTest;
using VSKControls::UxGadgetWindow;

// Drives gadget strips with simulated mouse input, clock, DPI and theme, then checks the sizes,
// state bits, recorded theme calls and menus, and the pixels read back from the painted window.
// Tests build a Strip on the fixture's popup owner, and the Add helpers insert gadgets and create
// the strip's window with the first of them. Picture repaints a strip and pumps its messages, so
// input and clock changes made earlier have reached the gadget by the time its state is read.
// Theme or DPI is set before the strip is built, except where the change itself is under test. The
// fixture's TearDown puts the shared DPI back for the tests that follow.
constexpr int PngImage = 700;     // a PNG, opaque (0, 128, 255), light grey at its top-left
constexpr int BitmapImage = 701;  // the same as a bitmap only
// No resource has this id, so an image lookup gives a gadget that is frame only, and the menu
// lookup at the end of the file finds nothing.
constexpr int NoImage = 799;
constexpr int GadgetMenu = 702;
constexpr COLORREF ImageColour = RGB(0, 128, 255);
constexpr COLORREF LightGrey = RGB(192, 192, 192);
// A gadget's frame: a 1-pixel raised border and 2-pixel margins on each side.
constexpr int FrameWidth = 6;

// A visible popup placed away from the screen's origin, so client and screen coordinates differ
// and a pointer at (0, 0) is outside it.
class Owner : public OWL::TWindow {
public:
    Owner() : OWL::TWindow(nullptr, L"Owner")
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.X = 100;
        Attr.Y = 100;
        Attr.W = 400;
        Attr.H = 200;
    }
};

// A strip that counts its layouts.
class Strip : public UxGadgetWindow {
public:
    explicit Strip(OWL::TWindow* parent) : UxGadgetWindow(parent)
    {
        Attr.X = 10;
        Attr.Y = 10;
        Attr.W = 300;
        Attr.H = 40;
    }
    // Counts before calling the base class, which does the real layout; without that call the
    // gadgets would get no bounds to test.
    void LayoutSession() override
    {
        ++layouts;
        UxGadgetWindow::LayoutSession();
    }
    int layouts = 0;
};

// A gadget that shows its layout and counts its pulse's ticks.
class Gadget : public UxSizableButtonGadget {
public:
    using UxSizableButtonGadget::UxSizableButtonGadget;
    using UxSizableButtonGadget::Layout;
    // A fixed text size, so the expected layout rectangles don't depend on the font of the
    // machine.
    SIZE textSize{30, 12};
    int ticks = 0;

protected:
    void GetTextSize(SIZE& size) override { size = textSize; }
    // The base call keeps the pulse working as it would without the counter.
    void TimerCallback() override
    {
        ++ticks;
        UxSizableButtonGadget::TimerCallback();
    }
};

// The owner is created after the base SetUp has reset theme and input, so windows start from a
// known state. Strips are locals of the tests and are destroyed before TearDown runs, while the
// owner, a member, lives until the fixture goes.
class ButtonGadgets : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        owner.Create();
    }
    void TearDown() override
    {
        // The DPI goes back to 96 before ForgetScreenDpi, so that a value read again later is 96
        // and not the one a test has set.
        standin::set_monitor_dpi(96);
        UxSizableButtonGadget::ForgetScreenDpi();
        ControlTest::TearDown();
    }
    // A gadget of the image resource in a strip of its own.
    Gadget& Add(Strip& strip, int image)
    {
        // The strip takes the gadget over and deletes it with itself, as OWL gadget windows do, so
        // the returned reference is good only while the strip lives.
        auto* gadget = new Gadget(1, OWL::TResId(image), OWL::TButtonGadget::Command);
        strip.Insert(*gadget);
        // Only the first gadget creates the window; further ones are inserted into a window that
        // already exists.
        if (strip.GetHandle() == nullptr) strip.Create();
        return *gadget;
    }
    standin::Image Picture(Strip& strip)
    {
        // Invalidates first, because the picture is read after a message pump, and the pump paints
        // only what is marked as out of date.
        strip.Invalidate();
        return controls_test::Picture(strip.GetHandle());
    }
    POINT OnScreen(const Strip& strip, POINT client) const { return strip.ClientToScreen(client); }

    Owner owner;
};

// Compares channel by channel. The byte values are promoted to int before the subtraction, so a
// negative difference doesn't wrap around.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// `colour` under an ARGB fill, as the fill's alpha composites it.
COLORREF Under(COLORREF colour, Gdiplus::ARGB fill)
{
    // Alpha is the top byte of the fill: 0x14 is 20, and 20 / 255 = 0.078. A channel of 200 under
    // a fill channel of 0 becomes 200 x 0.922 = 184.3, rounded to 184.
    const double a = (fill >> 24) / 255.0;
    auto channel = [&](int below, int above) {
        return static_cast<int>(std::lround(below * (1 - a) + above * a));
    };
    // An ARGB value has red in bits 16 to 23 while a COLORREF has it in the lowest byte, so the
    // channels are taken apart and put together again one by one.
    return RGB(channel(GetRValue(colour), (fill >> 16) & 0xFF),
               channel(GetGValue(colour), (fill >> 8) & 0xFF), channel(GetBValue(colour), fill & 0xFF));
}

// The state of the last push button the test theme drew.
int LastButtonState()
{
    // Later calls overwrite earlier ones, so older paints in the log do no harm. The result stays
    // 0 if no BUTTON background was drawn, which is none of the states 1 to 4 that the tests
    // expect.
    int state = 0;
    for (const standin::ThemeCall& call : standin::theme_calls())
        if (call.function == "DrawThemeBackground" && call.theme_class == L"BUTTON") state = call.state;
    return state;
}

TEST_F(ButtonGadgets, TheImageIsAPngElseABitmapOfTheSameIdElseNone)
{
    Strip strip(&owner);
    Gadget& png = Add(strip, PngImage);
    Gadget& bitmap = Add(strip, BitmapImage);
    Gadget& none = Add(strip, NoImage);
    SIZE size{};
    ASSERT_TRUE(png.GetImageSize(size));
    EXPECT_EQ(size.cx, 16);
    ASSERT_TRUE(bitmap.GetImageSize(size));
    EXPECT_EQ(size.cy, 16);
    EXPECT_FALSE(none.GetImageSize(size));
    // With neither image nor text only the frame is left: 1 + 2 pixels on each of two sides make
    // 6.
    none.GetDesiredSize(size);
    EXPECT_EQ(size.cx, FrameWidth) << "no image part";
    EXPECT_EQ(size.cy, FrameWidth);

    // The PNG is kept premultiplied and shows its light grey; the bitmap is not, and leaves
    // its light grey out, so the face shows there.
    const standin::Image picture = Picture(strip);
    // Repeats the gadget's centring, integer division included, to find the image's top-left
    // pixel. An inner rectangle 24 wide puts a 16-pixel image (24 - 16) / 2 = 4 pixels in.
    auto origin = [](const Gadget& gadget) {
        RECT inner;
        gadget.GetInnerRect(inner);
        return POINT{(inner.right - 16 - inner.left) / 2 + inner.left,
                     (inner.bottom - 16 - inner.top) / 2 + inner.top};
    };
    const POINT p = origin(png);
    const POINT b = origin(bitmap);
    // The corner pixel is the one that tells the two kinds of image apart; its neighbour shows
    // that both were really drawn.
    EXPECT_EQ(picture.color(p.x, p.y), LightGrey);
    EXPECT_EQ(picture.color(p.x + 1, p.y), ImageColour);
    EXPECT_EQ(picture.color(b.x, b.y), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(picture.color(b.x + 1, b.y), ImageColour);
    const RECT n = none.GetBounds();
    EXPECT_EQ(picture.color((n.left + n.right) / 2, (n.top + n.bottom) / 2),
              GetSysColor(COLOR_3DFACE))
        << "frame only";
}

TEST_F(ButtonGadgets, At144DpiA16PixelImageAdds24ButIsDrawnAt16Centred)
{
    // Both calls come before the strip and gadget are made, so that these measure themselves at
    // 144 dpi. The scale is 144 / 96 = 1.5, which makes 16 pixels count as 24.
    standin::set_monitor_dpi(144);
    UxSizableButtonGadget::ForgetScreenDpi();
    Strip strip(&owner);
    Gadget& gadget = Add(strip, PngImage);
    SIZE size{};
    gadget.GetDesiredSize(size);
    EXPECT_EQ(size.cx, FrameWidth + 24);
    EXPECT_EQ(size.cy, FrameWidth + 24);
    const standin::Image picture = Picture(strip);
    RECT inner;
    gadget.GetInnerRect(inner);
    const int left = (inner.right - 16 - inner.left) / 2 + inner.left;
    const int top = (inner.bottom - 16 - inner.top) / 2 + inner.top;
    // Offset 15 is the image's last row and column and 16 the first beyond it. A picture stretched
    // to 24 pixels would colour the pixel at 16 too, and one drawn off centre would fail on one of
    // the sides.
    EXPECT_EQ(picture.color(left + 15, top + 15), ImageColour);
    EXPECT_NE(picture.color(left + 16, top + 15), ImageColour) << "not scaled";
    EXPECT_NE(picture.color(left + 15, top + 16), ImageColour);
    EXPECT_NE(picture.color(left - 1, top + 5), ImageColour);
}

TEST_F(ButtonGadgets, TheFourTextLayouts)
{
    auto* gadget = new Gadget(1, nullptr, UxSizableButtonGadget::ButtonThemeClass,
                              OWL::TButtonTextGadget::sBitmapText, OWL::TButtonGadget::Command,
                              true, OWL::TButtonGadget::Up, false, 4);
    Gdiplus::Bitmap* previous = nullptr;
    // The bitmap gives the layout its 16 x 16 image size. The strip's window is never created,
    // since Layout is called directly and nothing is painted.
    gadget->SetImage(previous, 0, new Gdiplus::Bitmap(16, 16));
    Strip strip(&owner);
    strip.Insert(*gadget);
    struct Case {
        OWL::TButtonTextGadget::TLayoutStyle style;
        RECT text;
        RECT image;
    };
    // The source {0, 0, 100, 50}, a text of 30 x 12 and an image of 16 x 16; a gap of 2.
    const Case cases[] = {
        {OWL::TButtonTextGadget::lTextLeft, {0, 0, 30, 50}, {32, 0, 100, 50}},
        {OWL::TButtonTextGadget::lTextTop, {0, 0, 100, 12}, {0, 14, 100, 52}},
        {OWL::TButtonTextGadget::lTextRight, {18, 0, 100, 50}, {0, 0, 16, 50}},
        {OWL::TButtonTextGadget::lTextBottom, {0, 38, 100, 50}, {0, 0, 100, 38}},
    };
    // Text on the left ends at 30, so the image starts at 30 + 2 = 32; on the right the text
    // starts at 16 + 2 = 18. Text at the top puts the image at 12 + 2 = 14 with the remaining
    // height 50 - 12 = 38, ending at 52. Text at the bottom starts at 50 - 12 = 38, where the
    // image ends.
    for (const Case& c : cases) {
        gadget->SetLayoutStyle(c.style);
        RECT text{}, image{};
        gadget->Layout({0, 0, 100, 50}, text, image);
        EXPECT_TRUE(EqualRect(&text, &c.text)) << c.style;
        EXPECT_TRUE(EqualRect(&image, &c.image)) << c.style;
    }
}

TEST_F(ButtonGadgets, TheThemeStatesAndThePressedTint)
{
    // The theme is switched on before the strip is built, so the gadget has it from its first
    // paint.
    standin::set_test_theme(true);
    Strip strip(&owner);
    Gadget& gadget = Add(strip, NoImage);
    ASSERT_NE(gadget.GetTheme(), nullptr);
    Picture(strip);
    EXPECT_EQ(LastButtonState(), 1) << "normal";
    const RECT bounds = gadget.GetBounds();
    const POINT centre = OnScreen(strip, {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2});
    standin::mouse_move(centre.x, centre.y);
    // This paint also pumps the queued mouse move, so the hot bit and the drawn state are read
    // only after it.
    Picture(strip);
    EXPECT_EQ(gadget.GetStateBits() & UxSizableButtonGadget::sbHot, 0x2u);
    EXPECT_EQ(LastButtonState(), 2) << "hot";
    standin::mouse_down(standin::MouseButton::left, centre.x, centre.y);
    const standin::Image pressed = Picture(strip);
    EXPECT_EQ(LastButtonState(), 3) << "pressed";
    // The theme's pressed colour under the blue tint of alpha 0x14, inside the 2-pixel inset.
    const COLORREF theme = standin::test_theme_color(L"BUTTON", 1, 3);
    // Three pixels in lies inside the tinted area and one pixel in lies on the untinted rim. The
    // tolerance of 1 allows for the rounding of the blend.
    EXPECT_TRUE(Near(pressed.color(bounds.left + 3, bounds.top + 3),
                     Under(theme, UxSizableButtonGadget::PressedTint), 1))
        << std::hex << pressed.color(bounds.left + 3, bounds.top + 3);
    EXPECT_EQ(pressed.color(bounds.left + 1, bounds.top + 1), theme) << "the inset is left";
    // The press is ended before the gadget is disabled. The pointer hasn't moved away, so state 4
    // has to win over hot.
    standin::mouse_up(standin::MouseButton::left, centre.x, centre.y);
    gadget.SetEnabled(false);
    Picture(strip);
    EXPECT_EQ(LastButtonState(), 4) << "disabled";
}

TEST_F(ButtonGadgets, ThePulseAlphaSwingsFrom0To255AndIsStrongestAtItsTop)
{
    struct Case {
        WORD second;
        WORD milliseconds;
        int alpha;
    };
    // alpha = trunc(128 sin(1.2 pi s) + 128): s = 0 gives 128; s = 1.25 is 1.5 pi, sin -1, 0;
    // s = 3.75 is 4.5 pi, sin 1, 256, which is the strongest and stays 255; s = 0.5 is 0.6 pi,
    // sin 0.951057, 249.7.
    const Case cases[] = {{0, 0, 128}, {1, 250, 0}, {3, 750, 255}, {8, 750, 255}, {0, 500, 249}};
    // The wave repeats every 2 / 1.2 = 1.667 s, so 8.750 s, three whole periods after 3.750 s, is
    // at the top again. A minute holds exactly 36 periods, so the pulse doesn't jump when the
    // seconds wrap to 0.
    for (const Case& c : cases) {
        SYSTEMTIME time{};
        time.wSecond = c.second;
        time.wMilliseconds = c.milliseconds;
        EXPECT_EQ(UxSizableButtonGadget::PulseAlpha(time), c.alpha) << c.second << "." << c.milliseconds;
    }
}

TEST_F(ButtonGadgets, ThePulsedHighlightOnTheScreen)
{
    standin::set_test_theme(true);
    Strip strip(&owner);
    Gadget& gadget = Add(strip, NoImage);
    gadget.SetHoverState(3);
    const RECT bounds = gadget.GetBounds();
    const COLORREF theme = standin::test_theme_color(L"BUTTON", 1, 1);
    // The third field of a SYSTEMTIME is the day of the week, so the last two values are the
    // second and the milliseconds, the only ones changed below.
    SYSTEMTIME time{2026, 12, 6, 12, 18, 0, 3, 750};
    standin::set_system_time(time);
    // The highlight's strength is taken from the clock at paint time, so the time is set before
    // each picture. Alpha 255 covers the theme's colour entirely and alpha 0 leaves it untouched,
    // which allows exact comparisons.
    EXPECT_EQ(Picture(strip).color(bounds.left + 3, bounds.top + 3), RGB(0xC8, 0xF0, 0xFF))
        << "alpha 255 at 3.750 s";
    time.wSecond = 1;
    time.wMilliseconds = 250;
    standin::set_system_time(time);
    EXPECT_EQ(Picture(strip).color(bounds.left + 3, bounds.top + 3), theme) << "alpha 0 at 1.250 s";
    // Ends the pulse, so that no timer is running when the strip is destroyed.
    gadget.SetHoverState(0);
}

TEST_F(ButtonGadgets, TheHoverStateRunsOneTimerAndStopsWithARepaint)
{
    Strip strip(&owner);
    Gadget& gadget = Add(strip, NoImage);
    // Clears the messages left from creating the window, so that only the pulse is measured.
    standin::pump_messages();
    gadget.SetHoverState(3);
    gadget.SetHoverState(3);
    // One period of the timer. Had the second SetHoverState(3) started another timer, two ticks
    // would be counted here.
    standin::advance_clock(100);
    standin::pump_messages();
    EXPECT_EQ(gadget.ticks, 1) << "one timer for (3) twice";
    // Going to 1 and back to 3 starts the pulse anew. If the earlier timer were still alive, the
    // next 100 ms would bring the total to 3 instead of 2.
    gadget.SetHoverState(1);
    gadget.SetHoverState(3);
    standin::advance_clock(100);
    standin::pump_messages();
    EXPECT_EQ(gadget.ticks, 2) << "a restart replaces the running timer";
    // Paints what the last tick invalidated, so that the update region found below can only come
    // from SetHoverState(0).
    standin::pump_messages();
    gadget.SetHoverState(0);
    RECT update{};
    EXPECT_NE(GetUpdateRect(strip.GetHandle(), &update, FALSE), FALSE) << "repainted";
    standin::pump_messages();
    // Long enough for several ticks, so a timer that survived would show in the count.
    standin::advance_clock(500);
    standin::pump_messages();
    EXPECT_EQ(gadget.ticks, 2) << "stopped";
}

TEST_F(ButtonGadgets, ADisabledImageGoesThroughTheGreyMatrix)
{
    Strip strip(&owner);
    Gadget& gadget = Add(strip, PngImage);
    gadget.SetEnabled(false);
    const standin::Image picture = Picture(strip);
    RECT inner;
    gadget.GetInnerRect(inner);
    const int left = (inner.right - 16 - inner.left) / 2 + inner.left;
    const int top = (inner.bottom - 16 - inner.top) / 2 + inner.top;
    // (0, 128, 255): R, G and B sum to 383 / 255 = 1.501961; R = G = 0.222883 x 1.501961 + 0.4
    // = 0.734762, 187.4; B = 0.246265 x 1.501961 + 0.4 = 0.769881, 196.3; opaque. One unit
    // for the matrix's single precision and the rounding to bytes.
    EXPECT_TRUE(Near(picture.color(left + 5, top + 5), RGB(187, 187, 196), 1))
        << std::hex << picture.color(left + 5, top + 5);
    // The painted pixel allows an error of one unit, so two of the matrix's coefficients are
    // checked more closely here: red into red and blue into blue.
    const Gdiplus::ColorMatrix matrix = VSKControls::DisabledImageMatrix();
    EXPECT_NEAR(matrix.m[0][0], 0.222883, 1e-6);
    EXPECT_NEAR(matrix.m[2][2], 0.246265, 1e-6);
}

TEST_F(ButtonGadgets, TheEnablerSetsTheStateAndTheText)
{
    // NonExclusive makes it a toggle that can rest in the down state, which is what SetCheck sets
    // below.
    auto* gadget = new Gadget(5, nullptr, UxSizableButtonGadget::ButtonThemeClass,
                              OWL::TButtonTextGadget::sText, OWL::TButtonGadget::NonExclusive,
                              true, OWL::TButtonGadget::Up, false, 4);
    Strip strip(&owner);
    strip.Insert(*gadget);
    strip.Create();
    UxSizableButtonGadgetEnabler enabler(*gadget, strip.GetHandle());
    enabler.Enable(false);
    enabler.SetText(L"Zoom");
    enabler.SetCheck(OWL::TButtonGadget::Down);
    EXPECT_FALSE(gadget->GetEnabled());
    EXPECT_EQ(gadget->GetText(), L"Zoom");
    EXPECT_EQ(gadget->GetButtonState(), OWL::TButtonGadget::Down);
    // From here on the gadget ignores the enabler's text, so "Zoom" has to survive the next
    // SetText.
    gadget->SetKeepsOwnText(true);
    enabler.SetText(L"Other");
    EXPECT_EQ(gadget->GetText(), L"Zoom");
}

TEST_F(ButtonGadgets, TheModulesGdiplusStartUpNestsWithTheHosts)
{
    {
        // GDI+ is already running for the whole test program. The starter adds its own start-up
        // and ends it at the closing brace; creating a bitmap afterwards shows that only the
        // starter's share was shut down.
        const GdiplusStarter starter;
        EXPECT_TRUE(starter.IsStarted());
    }
    // The host's start-up still holds.
    Gdiplus::Bitmap bitmap(4, 4);
    EXPECT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
}

// The same fixture under a second suite name, for the tests of the strip and the menu gadgets.
class GadgetWindows : public ButtonGadgets {};

TEST_F(GadgetWindows, AThemeChangeReopensTheThemeAndLaysTheGadgetsOut)
{
    Strip strip(&owner);
    Add(strip, PngImage);
    EXPECT_EQ(strip.GetTheme(), nullptr);
    // Taken after Add, since creating the window may lay it out too. Only an increase is asked
    // for, so the theme change may cause more than one layout.
    const int before = strip.layouts;
    standin::set_test_theme(true);
    ASSERT_NE(strip.GetTheme(), nullptr);
    EXPECT_GT(strip.layouts, before);
    EXPECT_EQ(std::wstring(standin::test_theme_class(strip.GetTheme())), L"BUTTON");
    standin::set_test_theme(false);
    EXPECT_EQ(strip.GetTheme(), nullptr) << "styles off: none";
}

TEST_F(GadgetWindows, MovingOverAGadgetMakesItHotAndLeavingClearsIt)
{
    Strip strip(&owner);
    Gadget& gadget = Add(strip, PngImage);
    const RECT b = gadget.GetBounds();
    const POINT inside = OnScreen(strip, {(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    standin::mouse_move(inside.x, inside.y);
    standin::pump_messages();
    EXPECT_TRUE(strip.IsTracking());
    EXPECT_EQ(gadget.GetStateBits() & UxSizableButtonGadget::sbHot, 0x2u);
    // The point lies outside the owner, so the strip gets no further mouse move that could clear
    // the hot bit; it has to notice the leaving by its tracking.
    standin::mouse_move(0, 0);
    standin::pump_messages();
    EXPECT_EQ(gadget.GetStateBits() & UxSizableButtonGadget::sbHot, 0u);
    EXPECT_FALSE(strip.IsTracking());
}

TEST_F(GadgetWindows, TheNoEraseWindowLeavesItsBackground)
{
    VSKControls::UxNoEraseGadgetWindow strip(&owner);
    strip.Create();
    // A nonzero answer tells Windows that the background is dealt with, so nothing fills it. The
    // message carries a null device context, so answering it must not involve drawing.
    EXPECT_EQ(strip.SendMessage(WM_ERASEBKGND, 0, 0), TRUE);
    EXPECT_EQ(strip.GetStyle() & WS_BORDER, 0u);
    EXPECT_NE(strip.GetStyle() & WS_CHILD, 0u);
}

// Builds a popup of two items. A null `first` puts a separator in the first place, an item that
// has no text.
OWL::TMenu ZoomMenu(const wchar_t* first)
{
    OWL::TMenu menu(CreatePopupMenu(), true);
    if (first != nullptr)
        menu.AppendMenu(MF_STRING, 401, first);
    else
        menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 402, L"Zoom out");
    return OWL::TMenu(menu);
}

// The counterpart of Add for menu gadgets: the strip takes the gadget over and is created on first
// use. `owner` is the window that the dropped menu is expected to belong to.
VSK::UxMenuGadget* AddMenuGadget(Strip& strip, OWL::TWindow* owner, const wchar_t* first)
{
    auto* gadget = new VSK::UxMenuGadget(ZoomMenu(first), owner, nullptr,
                                         UxSizableButtonGadget::ButtonThemeClass,
                                         OWL::TButtonTextGadget::sText, OWL::TButtonGadget::Command,
                                         true, OWL::TButtonGadget::Up, false, 4);
    strip.Insert(*gadget);
    if (strip.GetHandle() == nullptr) strip.Create();
    return gadget;
}

TEST_F(GadgetWindows, TheMenusFirstItemNamesTheGadget)
{
    Strip strip(&owner);
    EXPECT_EQ(AddMenuGadget(strip, &owner, L"Zoom in")->GetText(), L"Zoom in");
    EXPECT_EQ(AddMenuGadget(strip, &owner, nullptr)->GetText(), L"") << "a first item without text";
    // This gadget is given its own text as the last argument, and that text has to win over the
    // menu's first item.
    auto* button = new VSK::UxButtonMenuGadget(
        ZoomMenu(L"Zoom in"), &owner, nullptr, UxSizableButtonGadget::ButtonThemeClass,
        OWL::TButtonTextGadget::sText, OWL::TButtonGadget::Command, true, OWL::TButtonGadget::Up,
        false, 4, L"1 s");
    strip.Insert(*button);
    EXPECT_EQ(button->GetText(), L"1 s");
    EXPECT_EQ(std::wstring(button->GetGadgetClassName()), L"UxButtonMenuGadget");
}

TEST_F(GadgetWindows, AMenuGadgetDropsItsMenuBesideItselfAndTheClosingClickDoesNotReopenIt)
{
    Strip strip(&owner);
    VSK::UxMenuGadget* gadget = AddMenuGadget(strip, &owner, L"Zoom in");
    const RECT b = gadget->GetBounds();
    const POINT inside = OnScreen(strip, {(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    standin::clear_tracked_menus();
    // The click that closes the menu falls on the gadget.
    standin::set_modal_handler([&](const standin::ModalLoop& loop) -> INT_PTR {
        if (loop.kind == standin::ModalKind::menu)
            PostMessageW(strip.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON,
                         MAKELPARAM((b.left + b.right) / 2, (b.top + b.bottom) / 2));
        return 0;
    });
    standin::click(standin::MouseButton::left, inside.x, inside.y);
    standin::pump_messages();
    // The handler refers to this test's locals, so it must be removed before they go out of scope.
    standin::set_modal_handler(nullptr);
    const std::vector<standin::TrackedMenu> menus = standin::tracked_menus();
    // Stops the test on any other count, since the lines below index the first entry.
    ASSERT_EQ(menus.size(), 1u) << "the closing click opened it again";
    const POINT topLeft = OnScreen(strip, {b.left, b.top});
    const POINT bottomRight = OnScreen(strip, {b.right, b.bottom});
    // The menu is asked for at the gadget's own top-left corner with the gadget as the excluded
    // rectangle, so Windows has to move it beside the gadget to leave the gadget uncovered.
    EXPECT_EQ(menus[0].flags, TPM_VERTICAL);
    EXPECT_EQ(menus[0].position.x, topLeft.x);
    EXPECT_EQ(menus[0].position.y, topLeft.y);
    ASSERT_TRUE(menus[0].has_exclusion);
    EXPECT_EQ(menus[0].exclusion.left, topLeft.x);
    EXPECT_EQ(menus[0].exclusion.bottom, bottomRight.y);
    EXPECT_EQ(menus[0].owner, owner.GetHandle());
    EXPECT_FALSE(gadget->IsPressed()) << "the press ended";
}

TEST_F(GadgetWindows, InSplitModeTheLeftButtonPressesAndTheRightDropsTheMenu)
{
    Strip strip(&owner);
    VSK::UxMenuGadget* gadget = AddMenuGadget(strip, &owner, L"Zoom in");
    gadget->SetSplit(true);
    const RECT b = gadget->GetBounds();
    const POINT inside = OnScreen(strip, {(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    standin::clear_tracked_menus();
    // Press and release are sent apart, so that the pressed bit can be seen between them.
    standin::mouse_down(standin::MouseButton::left, inside.x, inside.y);
    standin::pump_messages();
    EXPECT_TRUE(standin::tracked_menus().empty());
    EXPECT_EQ(gadget->GetStateBits() & UxSizableButtonGadget::sbPressed, 0x1u);
    standin::mouse_up(standin::MouseButton::left, inside.x, inside.y);
    standin::pump_messages();
    EXPECT_EQ(gadget->GetStateBits() & UxSizableButtonGadget::sbPressed, 0u);
    standin::click(standin::MouseButton::right, inside.x, inside.y);
    standin::pump_messages();
    const std::vector<standin::TrackedMenu> menus = standin::tracked_menus();
    ASSERT_EQ(menus.size(), 1u);
    // Flags of 0 mean left and top alignment: the menu hangs down from the gadget's bottom-left
    // corner.
    EXPECT_EQ(menus[0].flags, 0u);
    const POINT bottomLeft = OnScreen(strip, {b.left, b.bottom});
    EXPECT_EQ(menus[0].position.x, bottomLeft.x);
    EXPECT_EQ(menus[0].position.y, bottomLeft.y);
}

TEST_F(GadgetWindows, AMenuResourceIsFoundInAnotherLanguageAndAMissingOneGivesNothing)
{
    // The language asked for isn't the one the resource has, so the search must fall back to
    // another.
    const VSK::MenuResourcePtr spanish = VSK::FindMenuResource(
        MAKEINTRESOURCEW(GadgetMenu), 0x0C0A /* Spanish */,
        VSK::ModuleInstance());
    ASSERT_NE(spanish->data, nullptr) << "found in the language that exists";
    const HMENU menu = LoadMenuIndirectW(spanish->data);
    ASSERT_NE(menu, nullptr);
    const OWL::TPopupMenu popup(OWL::TMenu(menu, true));
    EXPECT_EQ(popup.GetMenuString(0, MF_BYPOSITION), L"Zoom in");
    // A failed search still returns an object that can be dereferenced; callers test its `data`,
    // not the pointer itself.
    const VSK::MenuResourcePtr missing =
        VSK::FindMenuResource(MAKEINTRESOURCEW(NoImage), 0x0409, VSK::ModuleInstance());
    EXPECT_EQ(missing->handle, nullptr);
    EXPECT_EQ(missing->data, nullptr);
}

}  // namespace
