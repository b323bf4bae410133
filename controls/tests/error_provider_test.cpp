// The error providers, the text with an error icon, the range validator that reports through a
// provider, and the integer edit.

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "controls/error_provider.h"
#include "foundation/module_instance.h"
#include "controls/tests/control_test_support.h"
#include "controls/validating_edit.h"
#include "platform/owl/dialog.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/cursor.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_class.h"

namespace {

using namespace VSKControls;
using controls_test::ControlTest;

constexpr int FiguresDialog = 610;

// A visible top-level window for the providers.
class Frame : public OWL::TWindow {
public:
    Frame() : OWL::TWindow(nullptr, L"Frame")
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.X = 100;
        Attr.Y = 100;
        Attr.W = 300;
        Attr.H = 200;
    }
};

// The visible balloons of the process.
std::vector<HWND> ShownBalloons()
{
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            if (std::wstring(name) == L"XPBalloonHelp" && IsWindowVisible(window) != FALSE)
                reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A window's rectangle in its parent's client coordinates.
RECT InParent(const OWL::TWindow& window)
{
    RECT rect = window.GetWindowRect();
    MapWindowPoints(nullptr, GetParent(window.GetHandle()), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::tuple<LONG, LONG, LONG, LONG> Corners(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void MoveTo(const OWL::TWindow& window, POINT client)
{
    const POINT screen = window.ClientToScreen(client);
    standin::mouse_move(screen.x, screen.y);
    standin::pump_messages();
}

void Advance(DWORD milliseconds)
{
    for (DWORD step = 0; step < milliseconds; step += 50) {
        standin::advance_clock(50);
        standin::pump_messages();
    }
}

class ErrorProviders : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        frame.Create();
    }

    Frame frame;
};

TEST_F(ErrorProviders, TheStyleKeepsOneTriggerAndOneIcon)
{
    struct Case {
        UINT given;
        UINT kept;
    };
    const Case cases[] = {
        {0x0, 0x9},   // neither: show on a move, the error icon
        {0x3, 0x9},   // a move wins over a hover
        {0x6, 0xA},   // a hover wins over never
        {0x30, 0x11}, // the warning icon wins over the information icon
        {0x28, 0x9},  // the error icon wins over the information icon
        {0x24, 0x24}, // the information icon, never shown
        {0x42, 0x4A}, // the link bit is kept
    };
    for (const Case& c : cases) {
        ErrorProvider provider(&frame, 1, 10, 40, 12, 12, c.given);
        provider.Create();
        EXPECT_EQ(provider.GetStyle(), c.kept) << std::hex << c.given;
    }
}

TEST_F(ErrorProviders, TheIconTakesItsBitmapsSizeKeepingItsBottomEdge)
{
    // The error and warning icons are 16 x 16, the information icon 14 x 14.
    ErrorProvider error(&frame, 1, 10, 40, 12, 12, 0x9);
    ErrorProvider information(&frame, 2, 40, 40, 12, 12, 0x21);
    error.Create();
    information.Create();
    EXPECT_EQ(Corners(InParent(error)), Corners({10, 36, 26, 52}));
    EXPECT_EQ(Corners(InParent(information)), Corners({40, 38, 54, 52}));
    EXPECT_FALSE(error.IsWindowVisible()) << "hidden until an error is set";
    error.SetError(true, L"Invalid Value", L"Too many");
    EXPECT_TRUE(error.IsWindowVisible());
    EXPECT_EQ(error.GetWindowText(), L"Invalid Value: Too many") << "its name while shown";
    error.SetError(false, L"", L"");
    EXPECT_FALSE(error.IsWindowVisible());
    EXPECT_EQ(error.GetWindowText(), L"");
}

// The bitmaps whose corner colour their windows leave transparent (magenta for the error
// marker and the error providers' icons, light grey for the help glyph) hold no edge pixel
// blended into that key, which would show as a ring of its tint: no pixel lies strictly between
// the key and the colour of the icon's outer shape (within the rounding of a blend).
TEST(ControlImages, TheKeyedIconsEdgesHoldNoKeyColour)
{
    const struct {
        int id;
        COLORREF outer;
    } icons[] = {{201, RGB(200, 30, 30)},
                 {206, RGB(200, 30, 30)},
                 {207, RGB(176, 122, 0)},
                 {208, RGB(30, 90, 190)},
                 {1002, RGB(40, 96, 168)}};
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.id);
        const OWL::TBitmap bitmap(VSK::ModuleInstance(), MAKEINTRESOURCEW(static_cast<WORD>(icon.id)));
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ previous = SelectObject(dc, bitmap.GetHandle());
        const COLORREF key = GetPixel(dc, 0, 0);
        const auto channel = [](COLORREF colour, int shift) { return static_cast<double>((colour >> shift) & 0xFF); };
        int blended = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                const COLORREF pixel = GetPixel(dc, x, y);
                if (pixel == key) continue;
                // The share of the outer colour that the red channel (the widest apart) gives.
                const double t = (channel(pixel, 0) - channel(key, 0)) / (channel(icon.outer, 0) - channel(key, 0));
                bool between = t > 0.02 && t < 0.98;
                for (const int shift : {0, 8, 16})
                    between = between && std::abs(channel(key, shift) + t * (channel(icon.outer, shift) - channel(key, shift)) -
                                                  channel(pixel, shift)) <= 2.0;
                blended += between;
            }
        EXPECT_EQ(blended, 0);
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
}

// An error provider that counts the balloons it shows.
class CountingErrorProvider : public ErrorProvider {
public:
    using ErrorProvider::ErrorProvider;
    int balloons = 0;

protected:
    void ShowBalloon() override
    {
        ++balloons;
        ErrorProvider::ShowBalloon();
    }
};

TEST_F(ErrorProviders, AMoveOfMoreThanThreePixelsShowsTheBalloonAgain)
{
    CountingErrorProvider provider(&frame, 1, 10, 40, 12, 12, 0x9);
    provider.Create();
    provider.SetError(true, L"Invalid Value", L"Value must be in range 1 to 10.");
    MoveTo(provider, {0, 4});
    EXPECT_EQ(provider.balloons, 1);
    // The balloon holds the mouse while it shows; once it has gone, the icon hears the moves.
    for (const HWND balloon : ShownBalloons()) PostMessageW(balloon, WM_CLOSE, 0, 0);
    standin::pump_messages();
    ASSERT_TRUE(ShownBalloons().empty());
    MoveTo(provider, {3, 4});
    EXPECT_EQ(provider.balloons, 1) << "3.0 pixels is not above 3.0";
    MoveTo(provider, {3, 5});
    EXPECT_EQ(provider.balloons, 2) << "about 3.16 pixels";
}

TEST_F(ErrorProviders, AClickShowsTheBalloonAndCallsTheCallback)
{
    ErrorProvider provider(&frame, 1, 10, 40, 12, 12, 0x9);
    provider.Create();
    provider.SetError(true, L"Invalid Value", L"Value must be in range 1 to 10.");
    int clicks = 0;
    provider.SetClickCallback([&] { ++clicks; });
    const POINT at = provider.ClientToScreen({1, 1});
    standin::mouse_move(at.x, at.y);
    standin::click(standin::MouseButton::left, at.x, at.y);
    standin::pump_messages();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ShownBalloons().empty());
}

TEST_F(ErrorProviders, TheBalloonsLinkCallsItsCallback)
{
    ErrorProvider provider(&frame, 1, 10, 40, 12, 12, 0x49);
    provider.Create();
    provider.SetError(true, L"Invalid Value", L"Value must be in range 1 to 10.");
    int called = 0;
    provider.SetLink(L"Open the help", [&] { ++called; });
    MoveTo(provider, {5, 5});
    const std::vector<HWND> balloons = ShownBalloons();
    ASSERT_EQ(balloons.size(), 1u);
    // Without a visual style the link is drawn in dark blue: click on its first pixel.
    const standin::Image picture = controls_test::Picture(balloons[0]);
    POINT link{-1, -1};
    for (int y = 0; y < picture.height && link.x < 0; ++y)
        for (int x = 0; x < picture.width && link.x < 0; ++x)
            if (picture.color(x, y) == RGB(0, 0, 0x84)) link = {x, y};
    ASSERT_GE(link.x, 0) << "no link drawn";
    // The balloon closes once the mouse leaves the icon, so the click comes as messages.
    RECT window{};
    GetWindowRect(balloons[0], &window);
    POINT client{window.left + link.x, window.top + link.y};
    ScreenToClient(balloons[0], &client);
    const LPARAM at = MAKELPARAM(client.x, client.y);
    SendMessageW(balloons[0], WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(balloons[0], WM_LBUTTONUP, 0, at);
    standin::pump_messages();
    EXPECT_EQ(called, 1);
}

TEST_F(ErrorProviders, ABalloonWhoseWindowCannotBeMadeIsFreedAndTheIconGoesOn)
{
    ErrorProvider provider(&frame, 1, 10, 40, 12, 12, 0x9);
    provider.Create();
    provider.SetError(true, L"Invalid Value", L"Value must be in range 1 to 10.");
    standin::refuse_windows_of_class(L"XPBalloonHelp");
    MoveTo(provider, {5, 5});
    standin::refuse_windows_of_class(nullptr);
    EXPECT_TRUE(ShownBalloons().empty());
    MoveTo(provider, {9, 9});
    EXPECT_EQ(ShownBalloons().size(), 1u);
}

TEST_F(ErrorProviders, TheHoverPopupShowsAfter50MsAndLives5sEveryHover)
{
    ErrorProvider provider(&frame, 1, 10, 40, 12, 12, 0xA);
    provider.Create();
    provider.SetError(true, L"Invalid Value", L"Value must be in range 1 to 10.");
    MoveTo(provider, {4, 4});
    EXPECT_EQ(provider.GetPopup(), nullptr);
    Advance(50);
    ASSERT_NE(provider.GetPopup(), nullptr);
    const POINT cursor = provider.ClientToScreen({4, 4});
    // The pop-up's window lies 2 pixels right of and below the point it is given.
    const RECT popup = provider.GetPopup()->GetWindowRect();
    EXPECT_EQ(popup.left, cursor.x - 3 + 2);
    EXPECT_EQ(popup.top, cursor.y + 19 + 2);
    EXPECT_TRUE(ShownBalloons().empty()) << "hover mode shows no balloon";
    Advance(4950);
    EXPECT_NE(provider.GetPopup(), nullptr) << "at 5000 ms";
    Advance(50);
    EXPECT_EQ(provider.GetPopup(), nullptr) << "beyond 5000 ms";

    // A hover cut short by leaving: the next one lives its whole 5 s.
    standin::mouse_move(0, 0);
    standin::pump_messages();
    MoveTo(provider, {4, 4});
    Advance(2000);
    ASSERT_NE(provider.GetPopup(), nullptr);
    standin::mouse_move(0, 0);
    standin::pump_messages();
    EXPECT_EQ(provider.GetPopup(), nullptr) << "leaving drops it";
    EXPECT_EQ(provider.GetHoverTime(), 0);
    MoveTo(provider, {4, 4});
    Advance(5000);
    EXPECT_NE(provider.GetPopup(), nullptr) << "a second hover gets its full 5000 ms";
}

TEST_F(ErrorProviders, NoHoverPopupForAnEmptyText)
{
    ErrorProvider provider(&frame, 1, 10, 40, 12, 12, 0xA);
    provider.Create();
    provider.SetError(true, L"Invalid Value", L"");
    MoveTo(provider, {4, 4});
    Advance(500);
    EXPECT_EQ(provider.GetPopup(), nullptr);
}

class FiguresDialogWindow : public OWL::TDialog {
public:
    FiguresDialogWindow() : OWL::TDialog(nullptr, FiguresDialog) {}

    IntEdit edit{this};
    ErrorProvider provider{this};
    StaticTextErrorProvider figures{this};
};

TEST_F(ErrorProviders, TheTextsIconFollowsTheEndOfItsText)
{
    FiguresDialogWindow dialog;
    dialog.Create();
    const RECT text = InParent(dialog.figures);
    const HDC dc = GetDC(dialog.figures.GetHandle());
    const HGDIOBJ previous = SelectObject(dc, dialog.figures.GetWindowFont());
    SIZE extent{};
    GetTextExtentPoint32W(dc, L"Significant figures", 19, &extent);
    SelectObject(dc, previous);
    ReleaseDC(dialog.figures.GetHandle(), dc);
    const RECT icon = InParent(dialog.figures.GetErrorProvider());
    const int height = icon.bottom - icon.top;
    EXPECT_EQ(icon.left, text.left + extent.cx + 5);
    EXPECT_EQ(icon.top, text.top + 1 + (extent.cy - height) / 2);

    // Shown, it lies above the text's control, which reaches beyond the text.
    dialog.ShowWindow(SW_SHOW);
    standin::pump_messages();
    dialog.figures.SetError(true, L"Figures", L"At most 10");
    EXPECT_TRUE(dialog.figures.GetErrorProvider().IsWindowVisible());
    const standin::Image picture = controls_test::Picture(dialog.GetHandle());
    // Left of the icon's exclamation mark, on its red disc.
    POINT client{icon.left + 4, icon.top + 8};
    MapWindowPoints(dialog.GetHandle(), nullptr, &client, 1);
    const RECT frame = dialog.GetWindowRect();
    EXPECT_EQ(picture.color(client.x - frame.left, client.y - frame.top), RGB(200, 30, 30))
        << "the error icon's red";
    dialog.figures.EnableWindow(false);
    const standin::Image repainted = controls_test::Picture(dialog.GetHandle());
    EXPECT_EQ(repainted.color(client.x - frame.left, client.y - frame.top), RGB(200, 30, 30))
        << "the text repainted alone leaves the icon";

    dialog.figures.SetText(L"");
    const RECT corner = InParent(dialog.figures.GetErrorProvider());
    EXPECT_EQ(corner.left, text.left);
    EXPECT_EQ(corner.top, text.top);
    EXPECT_EQ(corner.bottom - corner.top, height) << "the icon keeps its size";

    dialog.figures.MoveWindow(20, 60, 100, 14, true);
    EXPECT_EQ(InParent(dialog.figures.GetErrorProvider()).left, 20) << "moved with the text";
}

TEST_F(ErrorProviders, AValueOutOfRangeIsReportedByTheProviderElseByTheBaseValidator)
{
    ErrorProvider provider(&frame, 1, 10, 40, 12, 12, 0x9);
    provider.Create();
    LongRangeValidatorErrProv reporting(1, 10, &provider);
    reporting.Error(nullptr);
    EXPECT_TRUE(provider.IsWindowVisible());
    EXPECT_EQ(std::wstring(provider.GetTitle().CStr()), L"Invalid Value");
    EXPECT_EQ(std::wstring(provider.GetText().CStr()), L"Value must be in range 1 to 10.");

    std::wstring shown;
    standin::set_modal_handler([&](const standin::ModalLoop& loop) -> INT_PTR {
        if (loop.kind == standin::ModalKind::message_box) shown = loop.text;
        return IDOK;
    });
    LongRangeValidatorErrProv plain(-5, 5, nullptr);
    plain.Error(nullptr);
    standin::set_modal_handler(nullptr);
    EXPECT_EQ(shown, L"Enter a whole number from -5 to 5.");
}

// Ctrl+V as the keyboard types it: the character 0x16.
void Paste(const std::wstring& text)
{
    standin::set_clipboard_text(text);
    standin::key_down(VK_CONTROL);
    standin::press_key('V');
    standin::key_up(VK_CONTROL);
    standin::pump_messages();
}

TEST_F(ErrorProviders, TheIntegerEditChecksEachCharacterThroughItsProvider)
{
    struct Case {
        std::function<void()> enter;
        std::wstring text;
        bool wellFormed;
        bool error;
    };
    const Case cases[] = {
        {[] { standin::type_text(L"5\b"); }, L"", false, true},
        {[] { Paste(L"12a"); }, L"12a", false, true},
        {[] { standin::type_text(L"0"); }, L"0", true, true},
        {[] { standin::type_text(L"11"); }, L"11", true, true},
        {[] { standin::type_text(L"1"); }, L"1", true, false},
        {[] { standin::type_text(L"10"); }, L"10", true, false},
        {[] { standin::type_text(L"1a2"); }, L"12", true, true},  // typing keeps to digits
    };
    for (const Case& c : cases) {
        FiguresDialogWindow dialog;
        dialog.Create();
        dialog.ShowWindow(SW_SHOW);
        dialog.edit.SetErrorProvider(&dialog.provider);
        // An error shown before proves that a valid value clears it.
        dialog.provider.SetError(true, L"Before", L"Before");
        dialog.edit.SetFocus();
        c.enter();
        standin::pump_messages();
        EXPECT_EQ(dialog.edit.GetText(), c.text);
        EXPECT_EQ(dialog.edit.IsWellFormed(), c.wellFormed) << c.text;
        EXPECT_EQ(dialog.provider.IsWindowVisible(), c.error) << c.text;
        if (c.error) {
            EXPECT_EQ(std::wstring(dialog.provider.GetTitle().CStr()), L"Invalid Value");
            EXPECT_EQ(std::wstring(dialog.provider.GetText().CStr()),
                      L"Value must be in range 1 to 10.");
        }
    }
}

TEST_F(ErrorProviders, AttachingAProviderKeepsTheRangeInPlace)
{
    FiguresDialogWindow dialog;
    dialog.Create();
    dialog.edit.SetValidator(new VSKRangeValidator(3, 30));
    dialog.edit.SetErrorProvider(&dialog.provider);
    const auto* reporting = dynamic_cast<LongRangeValidatorErrProv*>(dialog.edit.GetValidator());
    ASSERT_NE(reporting, nullptr);
    EXPECT_EQ(reporting->GetMin(), 3);
    EXPECT_EQ(reporting->GetMax(), 30);
    EXPECT_EQ(reporting->GetErrorProvider(), &dialog.provider);
    dialog.edit.SetErrorProvider(nullptr);
    const auto* plain = dialog.edit.GetValidator();
    EXPECT_EQ(dynamic_cast<const LongRangeValidatorErrProv*>(plain), nullptr);
    ASSERT_NE(dynamic_cast<const VSKRangeValidator*>(plain), nullptr);
    EXPECT_EQ(dynamic_cast<const VSKRangeValidator*>(plain)->GetMax(), 30);
}

TEST_F(ErrorProviders, WithoutAProviderTypingChangesNothingUntilTheEditIsValidated)
{
    FiguresDialogWindow dialog;
    dialog.Create();
    dialog.ShowWindow(SW_SHOW);
    dialog.edit.SetFocus();
    standin::type_text(L"42");
    standin::pump_messages();
    EXPECT_FALSE(dialog.provider.IsWindowVisible());
    int boxes = 0;
    standin::set_modal_handler([&](const standin::ModalLoop& loop) -> INT_PTR {
        if (loop.kind == standin::ModalKind::message_box) ++boxes;
        return IDOK;
    });
    EXPECT_FALSE(dialog.edit.CanClose());
    standin::set_modal_handler(nullptr);
    EXPECT_EQ(boxes, 1) << "the class library's own message";
}

}  // namespace
