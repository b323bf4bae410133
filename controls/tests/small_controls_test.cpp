// The popup, the separator, the balloon check box and its text, the bitmap window and the
// settings warning.

#include <cmath>

#include "controls/balloon_check_box.h"
#include "controls/balloon_text_reflow.h"
#include "controls/bitmap_window.h"
#include "controls/dialog_separator.h"
#include "controls/popup.h"
#include "controls/settings_warning_dialog.h"
#include "controls/tests/control_test_support.h"
#include "platform/owl/dialog.h"
#include "platform/win32/controls.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/monitors.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/test_theme.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_class.h"

namespace {

using namespace VSKControls;
using controls_test::Balloons;
using controls_test::ControlTest;
using controls_test::HostApplication;

constexpr int SmallControlsDialog = 600;
constexpr int CheckBoxId = 602;
constexpr int SeparatorId = 603;

class SmallControls : public ControlTest {};

TEST_F(SmallControls, ThePopupStaysInsideTheWorkAreaAndWrapsAt300Pixels)
{
    const RECT work = standin::primary_work_area();
    VSK::Popup plain(nullptr, {300, 200}, L"Pressure at end-systole");
    const RECT placed = plain.GetWindowRect();
    EXPECT_EQ(placed.left, 302) << "the point + (2, 2)";
    EXPECT_EQ(placed.top, 202);
    EXPECT_TRUE(plain.IsWindowVisible()) << "shown, the host being visible";
    const standin::Image picture = controls_test::Picture(plain.GetHandle());
    EXPECT_EQ(picture.color(picture.width - 3, picture.height - 2), RGB(255, 255, 225))
        << "beyond the text";

    VSK::Popup right(nullptr, {work.right - 20, 200}, L"Pressure at end-systole");
    const RECT atRight = right.GetWindowRect();
    EXPECT_EQ(atRight.right, work.right - 10) << "10 pixels inside the right edge";

    VSK::Popup bottom(nullptr, {300, work.bottom - 5}, L"Pressure at end-systole");
    const RECT atBottom = bottom.GetWindowRect();
    const int height = atBottom.bottom - atBottom.top;
    EXPECT_EQ(atBottom.top, work.bottom - 3 - height - 3) << "flipped above the anchor";

    std::wstring longText;
    for (int i = 0; i < 40; ++i) longText += L"word ";
    VSK::Popup wrapped(nullptr, {300, 200}, longText.c_str());
    const RECT wide = wrapped.GetWindowRect();
    EXPECT_LE(wide.right - wide.left, 300 + 5);
    EXPECT_GT(wide.bottom - wide.top, 3 * (placed.bottom - placed.top - 2))
        << "several lines of one line's height";

    HostApplication host(0x0409);
    host.application().options.visible = false;
    VSK::Popup hidden(nullptr, {300, 200}, L"x");
    EXPECT_NE(hidden.GetHandle(), nullptr);
    EXPECT_FALSE(hidden.IsWindowVisible()) << "not while the host is invisible";
}

class ControlsDialogWindow : public OWL::TDialog {
public:
    ControlsDialogWindow() : OWL::TDialog(nullptr, SmallControlsDialog) {}
};

TEST_F(SmallControls, TheSeparatorsLineIsGreyWithoutAVisualStyleAndTheThemesWithOne)
{
    for (const bool themed : {false, true}) {
        standin::reset_test_theme();
        if (themed) standin::set_test_theme(true);
        ControlsDialogWindow dialog;
        DialogSeparator separator(&dialog, SeparatorId);
        ASSERT_TRUE(dialog.Create());
        dialog.ShowWindow(SW_SHOW);
        EXPECT_NE(separator.GetStyle() & SS_NOTIFY, 0u);
        standin::clear_theme_calls();
        const standin::Image image = controls_test::Picture(separator.GetHandle());
        const int y = image.height / 2 + 1;
        const COLORREF line = themed ? standin::test_theme_color(L"BUTTON", 4, 1, 3801)
                                     : DialogSeparator::ClassicLineColor;
        const COLORREF text =
            themed ? standin::test_theme_color(L"BUTTON", 4, 1, 3803) : GetSysColor(COLOR_BTNTEXT);
        EXPECT_EQ(image.color(image.width - 1, y), line) << themed;
        EXPECT_TRUE(controls_test::Shows(image, {0, 0, image.width / 3, image.height}, text))
            << themed;
        EXPECT_EQ(standin::open_theme_handles(), 0) << "closed after painting";
        int closes = 0;
        for (const auto& call : standin::theme_calls()) closes += call.function == "CloseThemeData";
        EXPECT_EQ(closes, themed ? 1 : 0) << "only a theme that was opened is closed";
        dialog.Destroy();
    }
}

TEST(BalloonTextReflow, LinesEndAtBreaksAfterCommasOrSpacesOr59Characters)
{
    const std::wstring x50(50, L'x');
    const std::wstring word = L"aaaaaaaaa ";
    std::wstring tenWords;
    for (int i = 0; i < 10; ++i) tenWords += word;
    std::wstring quoted = L"\"";
    for (int i = 0; i < 50; ++i) quoted += L"ab ";
    quoted += L"\"";
    const struct {
        std::wstring content;
        std::wstring lines;
        const char* why;
    } cases[] = {
        {L"", L" \n", "empty"},
        {L"\t", L" \n", "one white-space character"},
        {L"Short text", L"Short text\r\n", "one line"},
        {L"  Indented", L"Indented\r\n", "leading white space dropped"},
        {L"one\r\ntwo\rthree\nfour", L"one\r\ntwo\r\nthree\r\nfour\r\n", "CR LF, CR and LF"},
        {L"one\n\ntwo", L"one\r\n\r\ntwo\r\n", "a line feed is kept to end an empty line"},
        {std::wstring(58, L'a'), std::wstring(58, L'a') + L"\r\n", "58 characters: the end"},
        {std::wstring(59, L'a'), std::wstring(59, L'a') + L"\r\n", "59: cut after 59"},
        {std::wstring(70, L'a'),
         std::wstring(59, L'a') + L"\r\n" + std::wstring(11, L'a') + L"\r\n",
         "no break point: cut after 59"},
        // Spaces at 9, 19 .. 49 lie within the 58 scanned; 59 does not.
        {tenWords, tenWords.substr(0, 50) + L"\r\n" + tenWords.substr(50) + L"\r\n",
         "after the last space"},
        {std::wstring(40, L'x') + L"," + std::wstring(30, L'y'),
         std::wstring(40, L'x') + L",\r\n" + std::wstring(30, L'y') + L"\r\n", "after a comma"},
        {x50 + L"    " + std::wstring(20, L'y'), x50 + L" \r\n" + std::wstring(20, L'y') + L"\r\n",
         "the spaces after a break go"},
        // Inside quotes neither spaces nor commas break; a cut inside them carries them over.
        {quoted,
         quoted.substr(0, 59) + L"\r\n" + quoted.substr(59, 59) + L"\r\n" + quoted.substr(118) +
             L"\r\n",
         "a quoted run cut twice"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReflowBalloonText(c.content), c.lines) << c.why;
}

class BalloonCheckBox : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(dialog.Create());
        dialog.ShowWindow(SW_SHOW);
        standin::pump_messages();
        const RECT rect = box.GetWindowRect();
        point = {rect.left + 10, rect.top + 5};
    }
    void TearDown() override
    {
        standin::mouse_move(0, 0);
        standin::pump_messages();
        dialog.Destroy();
        ControlTest::TearDown();
    }
    void MoveTo(int x, int y)
    {
        standin::mouse_move(x, y);
        standin::pump_messages();
    }
    void Wait(DWORD milliseconds)
    {
        standin::advance_clock(milliseconds);
        standin::pump_messages();
    }

    ControlsDialogWindow dialog;
    TBalloonCheckBox box{&dialog, CheckBoxId};
    POINT point{};
};

TEST_F(BalloonCheckBox, TheTextsDefaultToTitleAndContent)
{
    box.SetBalloonText(nullptr, nullptr);
    EXPECT_EQ(box.GetBalloonTitle(), L"Title");
    EXPECT_EQ(box.GetBalloonContent(), L"Content\r\n");
    box.SetBalloonText(L"Markers", L"Marks every loop on the vazor.");
    EXPECT_EQ(box.GetBalloonContent(), L"Marks every loop on the vazor.\r\n");
}

TEST_F(BalloonCheckBox, JitterKeepsTheDelayAndAMoveRestartsIt)
{
    MoveTo(point.x, point.y);
    Wait(500);
    MoveTo(point.x + 2, point.y + 2);  // 2.8 pixels: jitter
    Wait(249);
    EXPECT_EQ(Balloons(), 0);
    Wait(1);
    EXPECT_EQ(Balloons(), 1) << "750 ms after the mouse came to rest";
    EXPECT_TRUE(box.IsBalloonShown());
    MoveTo(point.x + 40, point.y + 3);  // off the balloon's keep-alive area: it goes
    MoveTo(0, 0);
    EXPECT_EQ(Balloons(), 0);

    MoveTo(point.x, point.y);
    Wait(500);
    MoveTo(point.x + 3, point.y + 1);  // 3.2 pixels: a move
    Wait(500);
    EXPECT_EQ(Balloons(), 0) << "the wait started again";
    Wait(250);
    EXPECT_EQ(Balloons(), 1);
}

TEST_F(BalloonCheckBox, AClickSuppressesTheBalloonUntilTheMouseComesBack)
{
    MoveTo(point.x, point.y);
    standin::click(standin::MouseButton::left, point.x, point.y);
    standin::pump_messages();
    EXPECT_TRUE(box.IsSuppressed());
    MoveTo(point.x + 10, point.y);
    Wait(2000);
    EXPECT_EQ(Balloons(), 0);
    MoveTo(0, 0);  // the mouse leaves
    EXPECT_FALSE(box.IsSuppressed());
    MoveTo(point.x, point.y);
    Wait(750);
    EXPECT_EQ(Balloons(), 1);
}

TEST_F(BalloonCheckBox, ABalloonWhoseWindowCannotBeMadeIsFreedAndTheBoxGoesOn)
{
    standin::refuse_windows_of_class(L"XPBalloonHelp");
    MoveTo(point.x, point.y);
    Wait(750);
    standin::refuse_windows_of_class(nullptr);
    EXPECT_EQ(Balloons(), 0);
    MoveTo(0, 0);
    MoveTo(point.x + 10, point.y);
    Wait(750);
    EXPECT_EQ(Balloons(), 1);
}

// A red bitmap with a bottom row of its own, its top-left pixel magenta: the colour left out.
OWL::TBitmap* RedBitmap(int width, int height, COLORREF bottomRow)
{
    auto* bitmap = new OWL::TBitmap(nullptr, width, height);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, bitmap->GetHandle());
    const RECT all{0, 0, width, height};
    const HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    const RECT last{0, height - 1, width, height};
    const HBRUSH marked = CreateSolidBrush(bottomRow);
    FillRect(dc, &last, marked);
    DeleteObject(marked);
    SetPixel(dc, 0, 0, RGB(255, 0, 255));
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

TEST_F(SmallControls, TheBitmapWindowsFourPlacements)
{
    constexpr COLORREF red = RGB(220, 0, 0);
    constexpr COLORREF blue = RGB(0, 0, 200);
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    const struct {
        BitmapWindow::Placement placement;
        int width, height;
        // Where the bitmap's corner lands: from the left and top, or when negative the size
        // less the room the bitmap takes, halved when centred.
        POINT corner;
        const char* why;
    } cases[] = {
        {BitmapWindow::BitmapSize, 10, 6, {0, 0}, "the window takes the bitmap's size"},
        {BitmapWindow::TopLeft, 10, 6, {0, 0}, "top-left"},
        {BitmapWindow::Bottom, 10, 6, {0, -6}, "at the bottom"},
        {BitmapWindow::Centre, 10, 6, {-10, -6}, "centred: half the differences"},
    };
    for (const auto& c : cases) {
        ControlsDialogWindow dialog;
        BitmapWindow window(&dialog, RedBitmap(c.width, c.height, blue));
        window.SetPlacement(c.placement);
        ASSERT_TRUE(dialog.Create());
        dialog.ShowWindow(SW_SHOW);
        const RECT client = window.GetClientRect();
        const standin::Image image = controls_test::Picture(window.GetHandle());
        if (c.placement == BitmapWindow::BitmapSize) {
            EXPECT_EQ(client.right, c.width);
            EXPECT_EQ(client.bottom, c.height);
        }
        // Negative corners count from the right and bottom, halved when centred.
        const int x = c.corner.x >= 0 ? c.corner.x : (client.right + c.corner.x) / 2;
        const int y = c.corner.y == 0                       ? 0
                      : c.placement == BitmapWindow::Centre ? (client.bottom + c.corner.y) / 2
                                                            : client.bottom + c.corner.y;
        EXPECT_EQ(image.color(x, y), face) << c.why << ": the transparent corner";
        EXPECT_EQ(image.color(x + 1, y + 1), red) << c.why;
        EXPECT_EQ(image.color(x + 1, y + c.height - 1), blue) << c.why << ": the bottom row";
        if (c.placement != BitmapWindow::BitmapSize) {
            EXPECT_EQ(image.color(x + c.width, y + 1), face) << c.why << ": right of it";
        }
        dialog.Destroy();
    }
    // A bitmap taller than the window, at the bottom: its top is cropped.
    ControlsDialogWindow dialog;
    BitmapWindow tall(&dialog, RedBitmap(10, 200, blue));
    tall.SetPlacement(BitmapWindow::Bottom);
    ASSERT_TRUE(dialog.Create());
    dialog.ShowWindow(SW_SHOW);
    const standin::Image image = controls_test::Picture(tall.GetHandle());
    EXPECT_EQ(image.color(1, image.height - 1), blue) << "the bottom row shows";
    EXPECT_EQ(image.color(0, 0), red) << "the transparent corner was cropped away";
    dialog.Destroy();
}

TEST_F(SmallControls, TheSettingsWarningIsBuiltFromItsTemplateAndCentred)
{
    DialogSettingsWarningDlg warning(nullptr);
    ASSERT_TRUE(warning.Create());
    EXPECT_EQ(warning.GetWindowText(), L"Kymora");
    const HWND handle = warning.GetHandle();
    const struct {
        int id;
        RECT units;  // x, y, x + cx, y + cy in dialog units
    } controls[] = {{IDCANCEL, {100, 45, 150, 59}}, {1001, {7, 7, 27, 27}}};
    POINT origin{0, 0};
    ClientToScreen(handle, &origin);
    for (const auto& c : controls) {
        RECT expected = c.units;
        MapDialogRect(handle, &expected);
        RECT actual{};
        GetWindowRect(GetDlgItem(handle, c.id), &actual);
        OffsetRect(&actual, -origin.x, -origin.y);
        EXPECT_TRUE(EqualRect(&actual, &expected)) << c.id;
    }
    RECT marker{172, 18, 180, 26};
    MapDialogRect(handle, &marker);
    RECT markerWindow{};
    GetWindowRect(GetDlgItem(handle, 1002), &markerWindow);
    EXPECT_EQ(markerWindow.left - origin.x, marker.left);
    EXPECT_EQ(markerWindow.right - markerWindow.left, 12) << "the error marker's own size";
    EXPECT_NE(SendMessageW(GetDlgItem(handle, 1001), STM_GETICON, 0, 0), 0) << "the error icon";
    EXPECT_NE(GetWindowLongW(GetDlgItem(handle, IDCANCEL), GWL_STYLE) & BS_DEFPUSHBUTTON, 0);

    const RECT work = standin::primary_work_area();
    const RECT window = warning.GetWindowRect();
    EXPECT_LE(std::abs((window.left + window.right) - (work.left + work.right)), 1);
    EXPECT_LE(std::abs((window.top + window.bottom) - (work.top + work.bottom)), 1);
    warning.Destroy();
}

}  // namespace
