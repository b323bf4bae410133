/*
 * Exercises the window, font, colour, placement and time helpers against a desktop whose dpi the
 * tests set and whose pixels they read back. Expected numbers are worked out by hand, mostly from
 * a 96 dpi screen and a 1920 × 1040 work area. Tests that need a host install a fake application
 * through a process-wide getter, which must be taken away before the fake goes. The monitor dpi
 * and the fetched application settings outlive a test, so the tests restore the one and keep the
 * owner of the other alive.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/application_queries.h"
#include "foundation/gui_font.h"
#include "foundation/host_folder_path.h"
#include "foundation/host_seams.h"
#include "foundation/hsv_color.h"
#include "foundation/linking_utils.h"
#include "foundation/nice_step.h"
#include "foundation/screen_bitmap_dc.h"
#include "foundation/shell_dlg_font.h"
#include "foundation/static_text.h"
#include "foundation/system_color_cache.h"
#include "foundation/tests/fake_application.h"
#include "foundation/time_epochs.h"
#include "foundation/value_array.h"
#include "foundation/window_dpi.h"
#include "foundation/window_placement.h"
#include "foundation/xvsk.h"
#include "platform/com/hresult.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/last_error.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/printing.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/tests/plain_window.h"
#include "platform/win32/window_position.h"

namespace {

// The getter is a plain function without a context argument, so it finds the current fake through
// this variable.
FakeApplication* application = nullptr;
IUnknown* TestApplication() { return application; }

// Installs a fake host application object for the test's duration.
class WithApplication {
public:
    WithApplication()
    {
        // The pointer is set before the getter is installed, so the getter does not answer with
        // null in between.
        application = &m_application;
        VSK::HostSeams::SetApplicationObjectGetter(TestApplication);
    }
    ~WithApplication()
    {
        // The getter goes first, in the reverse order of the constructor, while the fake it leads
        // to still exists.
        VSK::HostSeams::SetApplicationObjectGetter(nullptr);
        application = nullptr;
    }
    FakeApplication& operator*() { return m_application; }
    FakeApplication* operator->() { return &m_application; }

private:
    FakeApplication m_application;
};

TEST(NiceStep, RoundsTheMantissaFirst)
{
    // The mantissa is rounded to a whole number before the next step of 1, 2, 5 or 10 is taken.
    // 9.6 becomes 10, which goes up to 20 and down to 5; 2.5 becomes 3, which goes up to 5 and
    // down to 2.
    const struct {
        double step, up, down;
    } cases[] = {{3, 5, 2},   {7, 10, 5},  {1.2, 2, 0.5},      {9.6, 20, 5},
                 {1, 2, 0.5}, {2.5, 5, 2}, {0.03, 0.05, 0.02}, {640, 1000, 500}};
    for (const auto& c : cases) {
        double up = c.step;
        double down = c.step;
        VSK::NiceStepUp(up);
        VSK::NiceStepDown(down);
        EXPECT_DOUBLE_EQ(up, c.up) << c.step;
        EXPECT_DOUBLE_EQ(down, c.down) << c.step;
    }
    // Zero has no mantissa to round.
    double zero = 0;
    VSK::NiceStepUp(zero);
    EXPECT_EQ(zero, 0) << "not a positive step: left as it is";
}

TEST(HSVColor, ChannelsAreBytesOver256)
{
    // Dividing by 256 keeps a full channel just below 1. Greys have no hue, which is marked by -1.
    const VSK::HSVColor white(0xFFFFFF);
    EXPECT_DOUBLE_EQ(white.value, 255.0 / 256.0);
    EXPECT_EQ(white.saturation, 0);
    EXPECT_EQ(white.hue, -1);
    const VSK::HSVColor black(0);
    EXPECT_EQ(black.value, 0);
    EXPECT_EQ(black.hue, -1);
    // The last hue lies between red and yellow: 60 × (128 − 0) / (255 − 0) is about 30.1 degrees.
    const struct {
        COLORREF color;
        double hue;
    } hues[] = {{RGB(255, 0, 0), 0},
                {RGB(0, 255, 0), 120},
                {RGB(0, 0, 255), 240},
                {RGB(255, 0, 255), 300},
                {RGB(255, 128, 0), 60 * 128.0 / 255}};
    for (const auto& h : hues) {
        const VSK::HSVColor hsv(h.color);
        EXPECT_NEAR(hsv.hue, h.hue, 1e-9) << std::hex << h.color;
        EXPECT_DOUBLE_EQ(hsv.saturation, 1.0);
        EXPECT_EQ(hsv.ToColor(), h.color) << "byte / 256 × 256 gives the byte back";
    }
    // The three colour bytes go through the conversion, while the top byte, here 0x02, must be
    // carried past it.
    EXPECT_EQ(VSK::HSVColor(0x02102030).ToColor(), 0x02102030u) << "the top byte is kept";
}

TEST(AdjustColorBrightness, MovesTheValueAndClampsAtFullBrightness)
{
    // White's value 255/256 moved to 1 is 256, which must be 255, not a wrapped 0.
    EXPECT_EQ(VSK::AdjustColorBrightness(RGB(255, 255, 255), 1.0), RGB(255, 255, 255));
    // 128 / 256 = 0.5 moved all the way to 1 gives 256, which is clamped to 255.
    EXPECT_EQ(VSK::AdjustColorBrightness(RGB(128, 0, 0), 1.0), RGB(255, 0, 0));
    // Value 0.5 halfway toward 1 is 0.75, channel 0.75 × 256 = 192.
    EXPECT_EQ(VSK::AdjustColorBrightness(RGB(128, 0, 0), 0.5), RGB(192, 0, 0));
    // A negative factor moves the value toward 0: 0.5 × (1 − 0.5) = 0.25, and 0.25 × 256 = 64.
    EXPECT_EQ(VSK::AdjustColorBrightness(RGB(128, 0, 0), -0.5), RGB(64, 0, 0));
    EXPECT_EQ(VSK::AdjustColorBrightness(RGB(128, 64, 0), -1.0), RGB(0, 0, 0));
    // Applied, the factor would give 0.505 × 256 = 129 for red, so the unchanged 128 shows that it
    // was skipped.
    EXPECT_EQ(VSK::AdjustColorBrightness(RGB(128, 64, 0), 0.01), RGB(128, 64, 0))
        << "too small a factor";
    COLORREF grey = 0;
    // (3 × 255 − 255) × 0.5 / 3 = 85 added to each channel.
    VSK::AdjustColorTowardGrey(grey, RGB(255, 0, 0), 0.5, 255);
    // Red reaches 255 + 85 = 340 and is clamped to 255, while green and blue go from 0 to 85.
    EXPECT_EQ(grey, RGB(255, 85, 85));
    // (3 × 128 − 300) × 1 / 3 = 28: 228 is clamped to the level.
    VSK::AdjustColorTowardGrey(grey, RGB(200, 100, 0), 1.0, 128);
    // Green lands right on the level with 100 + 28 = 128, and blue stays below it at 28.
    EXPECT_EQ(grey, RGB(128, 128, 28));
}

TEST(GetWindowDpi, AWindowOnNoMonitorTakesTheScreenAndKeepsNothingStale)
{
    standin::set_monitor_dpi(96);
    const HWND off = test_support::plain_window(L"off", WS_POPUP);
    // This far outside the desktop the window touches no monitor, so the dpi cannot come from one.
    MoveWindow(off, -3000, -3000, 50, 50, FALSE);
    const HWND on = test_support::plain_window(L"on", WS_POPUP);
    EXPECT_EQ(VSK::GetWindowDpi(off), std::make_pair(96, 96)) << "the screen's, not an unset pair";
    standin::set_monitor_dpi(144);
    EXPECT_EQ(VSK::GetWindowDpi(on), std::make_pair(144, 144));
    // A null window gets the pair from the previous call, so the order of these calls matters: 144
    // here, and 96 once the window off has been asked again.
    EXPECT_EQ(VSK::GetWindowDpi(nullptr), std::make_pair(144, 144)) << "the last value kept";
    EXPECT_DOUBLE_EQ(VSK::GetWindowDpiScale(nullptr), 1.5);
    EXPECT_EQ(VSK::GetWindowDpi(off), std::make_pair(96, 96))
        << "the screen's, read once; not the monitor's";
    EXPECT_EQ(VSK::GetWindowDpi(nullptr), std::make_pair(96, 96));
    // The monitor dpi is shared by the whole process, so it is put back for the tests that follow.
    standin::set_monitor_dpi(96);
    DestroyWindow(off);
    DestroyWindow(on);
}

TEST(ShellDlgFont, TheFieldsOfTheFont)
{
    // Zero points asks for the default size, which is 10 without a host. 10 × 96 / 72 = 13.3 is
    // rounded to 13.
    const std::unique_ptr<OWL::TFont> font = VSK::CreateShellDlgFontFromPoints(0, true, true, true);
    const LOGFONTW logical = font->GetObject();
    EXPECT_STREQ(logical.lfFaceName, L"MS Shell Dlg 2");
    EXPECT_EQ(logical.lfHeight, 13) << "MulDiv(10, 96, 72)";
    EXPECT_EQ(logical.lfWeight, FW_BOLD);
    EXPECT_EQ(logical.lfItalic, 1);
    EXPECT_EQ(logical.lfUnderline, 1);
    EXPECT_EQ(logical.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(logical.lfPitchAndFamily, 0x22);
    EXPECT_EQ(logical.lfOutPrecision, OUT_DEFAULT_PRECIS) << "unrotated on a raster display";

    // Angles are in tenths of a degree, so 900 is a quarter turn. Rotated text requires a TrueType
    // font, as raster fonts cannot be turned.
    const LOGFONTW turned = VSK::ShellDlgLogFont(nullptr, 20, false, false, false, 900);
    EXPECT_EQ(turned.lfEscapement, 900);
    EXPECT_EQ(turned.lfOrientation, 900);
    EXPECT_EQ(turned.lfWeight, FW_NORMAL);
    EXPECT_EQ(turned.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    // A printer asks for TrueType even without rotation.
    const HDC printer = CreateDCW(L"WINSPOOL", L"printer", nullptr, nullptr);
    EXPECT_EQ(VSK::ShellDlgLogFont(printer, 20, false, false, false, 0).lfOutPrecision,
              OUT_TT_ONLY_PRECIS);
    // The printer has 600 dots an inch, so 12 × 600 / 72 = 100.
    EXPECT_EQ(VSK::PointsToFontHeight(printer, 12), 100) << "MulDiv(12, 600, 72)";
    DeleteDC(printer);

    // The default size now follows the host's language: 12 points give 12 × 96 / 72 = 16 pixels.
    WithApplication host;
    host->language = 0x0804;
    EXPECT_EQ(VSK::CreateShellDlgFontFromPoints(0)->GetObject().lfHeight, 16)
        << "12 points in Chinese";
    host->language = 0x0411;
    EXPECT_EQ(VSK::DefaultFontPoints(), 12) << "and in Japanese";
    host->language = 0x0407;
    EXPECT_EQ(VSK::DefaultFontPoints(), 10);
}

TEST(ShellDlgFont, HandlesAndHeightsInLogicalUnits)
{
    EXPECT_FALSE(VSK::CreateShellDlgFontHandle(nullptr, nullptr, 12, nullptr, false));
    const HDC dc = CreateCompatibleDC(nullptr);
    // The mode must be set before the extents, because GDI ignores extents in the fixed mapping
    // modes. Two logical units then make one pixel, so a height of 12 pixels is 24 units.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 2, 2, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
    EXPECT_EQ(VSK::PointsToFontHeight(dc, 9), 24)
        << "MulDiv(9, 96, 72) = 12 device pixels, 24 logical units";
    HFONT font = nullptr;
    const int angle = 450;
    // The lines below read the font, so a failure has to end the test here.
    ASSERT_TRUE(VSK::CreateShellDlgFontForDC(dc, &font, 9, &angle, true));
    LOGFONTW logical{};
    GetObjectW(font, sizeof logical, &logical);
    EXPECT_EQ(logical.lfHeight, 24);
    EXPECT_EQ(logical.lfEscapement, 450);
    EXPECT_EQ(logical.lfItalic, 1);
    // The handle belongs to the caller, who must delete it.
    DeleteObject(font);
    DeleteDC(dc);
}

TEST(GuiFont, KeepsTheMetricsOfItsDc)
{
    // The face comes from the stock GUI font, while the size is the given 10 points, or 13 pixels
    // at 96 dpi.
    const VSK::GuiFont font(nullptr, 10, false);
    LOGFONTW gui{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    EXPECT_STREQ(font.Font().GetObject().lfFaceName, gui.lfFaceName);
    EXPECT_EQ(font.Metrics().tmHeight, 13);
    SIZE size{};
    VSK::GetFontCharSize(size, font.Font().GetHandle());
    EXPECT_EQ(size.cx, font.Metrics().tmAveCharWidth);
    // The character height includes the external leading, so it is the distance from line to line
    // and not tmHeight alone.
    EXPECT_EQ(size.cy, font.Metrics().tmHeight + font.Metrics().tmExternalLeading);
}

TEST(WindowPlacement, CentresFirstThenKeepsTheRectangleInsideTheWorkAreaInOrder)
{
    const HWND window = test_support::plain_window(L"dialog", WS_POPUP);
    MoveWindow(window, 0, 0, 300, 200, FALSE);
    // Nothing is remembered yet, so the first Apply centres the window and stores the place it
    // finds.
    VSK::WindowPlacement placement;
    placement.Apply(window);
    RECT rect;
    GetWindowRect(window, &rect);
    // The work area is 1920 × 1040.
    EXPECT_EQ(rect.left, 810);
    // (1920 − 300) / 2 = 810 and (1040 − 200) / 2 = 420.
    EXPECT_EQ(rect.top, 420);
    // The size stays 300 × 200, so the remembered place still holds and the move to 5, 5 is
    // undone.
    MoveWindow(window, 5, 5, 300, 200, FALSE);
    placement.Apply(window);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 810) << "the remembered place";

    // The rectangle sticks out by 2100 − 1920 = 180 on the right and 1200 − 1040 = 160 at the
    // bottom, so it moves to 1800 − 180 = 1620 and 1000 − 160 = 840.
    placement.rect = {1800, 1000, 2100, 1200};
    placement.Apply(window);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 1620);
    EXPECT_EQ(rect.top, 840);

    // Larger than the work area: bottom and right first, then top and left, so the top-left
    // corner stays on it.
    MoveWindow(window, 0, 0, 2000, 1100, FALSE);
    // The rectangle has the window's own size, 2000 × 1100, since another size would be centred
    // instead. Pulling in the right edge moves left to 100 − 180 = −80, and the last step brings
    // it back to 0.
    placement.rect = {100, 100, 2100, 1200};
    placement.Apply(window);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);

    MoveWindow(window, 0, 0, 400, 300, FALSE);
    placement.Apply(window);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 760) << "another size: centred again";
    // Apply also stores the new place: (1040 − 300) / 2 = 370.
    EXPECT_EQ(placement.rect.top, 370);
    DestroyWindow(window);
}

TEST(DlgItemPlacement, TheControlInItsParentsClientCoordinates)
{
    // The border sets the client area apart from the window's corner, so a mix-up of window and
    // client coordinates would show in the numbers below.
    const HWND parent = test_support::plain_window(L"dialog", WS_POPUP | WS_BORDER);
    MoveWindow(parent, 100, 100, 200, 200, FALSE);
    // For a child window the menu argument carries the control's id, here 7, by which the
    // placement finds it.
    const HWND control =
        CreateWindowExW(0, L"TestPlainWindow", L"", WS_CHILD, 10, 20, 30, 40, parent,
                        reinterpret_cast<HMENU>(static_cast<LONG_PTR>(7)), nullptr, nullptr);
    const VSK::DlgItemPlacement placement(parent, 7);
    EXPECT_EQ(placement.rect.left, 10);
    // The bottom edge is top plus height: 20 + 40 = 60.
    EXPECT_EQ(placement.rect.bottom, 60);
    EXPECT_EQ(placement.id, 7);
    DestroyWindow(control);
    DestroyWindow(parent);
}

TEST(GetTopmostOwnerWindow, TheMainWindowElseTheTopmostOfThisProcess)
{
    // The window created last lies on top, so upper must come after lower.
    const HWND lower = test_support::plain_window(L"lower", WS_POPUP | WS_VISIBLE);
    const HWND upper = test_support::plain_window(L"upper", WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(VSK::GetTopmostOwnerWindow(), upper) << "no application object";
    EXPECT_EQ(VSK::TopmostWindow().Windows().front().window, upper);
    // A disabled window stays in the list and is marked as disabled.
    EnableWindow(upper, FALSE);
    EXPECT_FALSE(VSK::TopmostWindow().Windows().front().enabled);
    {
        // The inner scope removes the fake host before the windows are destroyed.
        WithApplication host;
        EXPECT_EQ(VSK::GetTopmostOwnerWindow(), upper)
            << "an application object without a main window";
        // The host's main window wins although another window lies above it.
        host->main_window = lower;
        EXPECT_EQ(VSK::GetTopmostOwnerWindow(), lower);
    }
    DestroyWindow(upper);
    DestroyWindow(lower);
}

TEST(IsApplicationVisible, AsksTheSettingsFetchedOnceAndIsTrueWithoutThem)
{
    // This must come before the settings are fetched: once kept, they would answer even without an
    // application.
    EXPECT_TRUE(VSK::IsApplicationVisible()) << "no application object";
    // The settings are kept for the process once had: so is their application.
    static FakeApplication host;
    // WithApplication does not fit here, as its fake would be destroyed while the kept settings
    // still point into it.
    application = &host;
    VSK::HostSeams::SetApplicationObjectGetter(TestApplication);
    // A failed fetch is not kept, so the next query asks the application again and finds the
    // settings.
    host.has_options = false;
    EXPECT_TRUE(VSK::IsApplicationVisible()) << "an application without settings";
    host.has_options = true;
    host.options.visible = false;
    EXPECT_FALSE(VSK::IsApplicationVisible());
    host.options.visible = true;
    EXPECT_TRUE(VSK::IsApplicationVisible());
    // The two queries made once the settings were there both reached them: the settings object is
    // kept, its answer is not.
    EXPECT_EQ(host.options.asked, 2);
    VSK::HostSeams::SetApplicationObjectGetter(nullptr);
    application = nullptr;
    host.options.visible = false;
    EXPECT_FALSE(VSK::IsApplicationVisible()) << "the settings were kept";
}

TEST(ScreenBitMapDC, ANullSizeHoldsNothingAndAnImpossibleOneThrows)
{
    // With a width of 0 no bitmap is made, and that is not an error.
    EXPECT_NO_THROW({
        const ScreenBitMapDC empty(0, 10);
        EXPECT_EQ(empty.Bitmap(), nullptr);
    });
    try {
        // 100000 × 100000 is ten thousand million pixels, more than a bitmap can be created for.
        const ScreenBitMapDC impossible(100000, 100000);
        ADD_FAILURE() << "no exception";
    } catch (const XVSK& error) {
        EXPECT_EQ(error.Code(), HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY));
        // Searching backwards from position 0 can match just at the start, so 0 means that the
        // text begins with this line.
        EXPECT_EQ(std::wstring(error.GetText().CStr()).rfind(L"ScreenBitMapDC:: ctor fail\n", 0),
                  0u);
    }
    // The handle is kept outside the scope so that it can be tested after the device context is
    // gone. GetObjectType gives 0 for a handle that is no longer valid.
    HBITMAP bitmap = nullptr;
    {
        ScreenBitMapDC dc(20, 10);
        bitmap = dc.Bitmap();
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap);
        dc.SetViewportOrg({5, 5});
    }
    EXPECT_EQ(GetObjectType(bitmap), 0u) << "its bitmap goes with it";
}

TEST(DrawFrameRect, OnePixelInsideInTheButtonShadow)
{
    ScreenBitMapDC dc(10, 8);
    PatBlt(dc, 0, 0, 10, 8, WHITENESS);
    // An unusual background colour makes it visible whether drawing the frame puts the old one
    // back.
    SetBkColor(dc, RGB(1, 2, 3));
    // The frame takes its colour from the cache, so the cache is filled before drawing.
    VSK::RefreshSysColors();
    VSK::DrawFrameRect(dc, {2, 2, 8, 6});
    EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3)) << "restored";
    const standin::Image image = standin::bitmap_image(dc.Bitmap());
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(VSK::SysColors().colors[VSK::BtnShadow], shadow);
    // Right and bottom are exclusive, so the frame of {2, 2, 8, 6} ends at column 7 and row 5.
    for (const POINT p :
         {POINT{2, 2}, POINT{7, 2}, POINT{2, 5}, POINT{7, 5}, POINT{4, 2}, POINT{7, 4}})
        EXPECT_EQ(image.color(p.x, p.y), shadow) << p.x << ',' << p.y;
    // Two points inside the frame and three outside it must keep the white of the PatBlt.
    for (const POINT p : {POINT{3, 3}, POINT{6, 4}, POINT{8, 2}, POINT{2, 6}, POINT{1, 1}})
        EXPECT_EQ(image.color(p.x, p.y), RGB(255, 255, 255)) << p.x << ',' << p.y;
}

TEST(StaticText, CentresItsTextAndFollowsSizeChanges)
{
    OWL::TModule module(nullptr, nullptr, false);
    OWL::TWindow frame(nullptr, L"frame", &module);
    // The frame must be visible, or the control would not be painted for the image read below.
    frame.Attr.Style = WS_POPUP | WS_VISIBLE;
    frame.Attr.W = 200;
    frame.Attr.H = 100;
    ASSERT_TRUE(frame.Create());
    OWL::TFont font(L"MS Shell Dlg 2", -12);
    StaticText text(&frame, 5, L"Pes 12.5", 10, 10, 120, 30, &font, OWL::TColor(0, 0, 128),
                    OWL::TColor::White, TA_CENTER, 6);
    ASSERT_TRUE(text.Create());
    // WS_GROUP is in the mask to prove that it is absent.
    EXPECT_EQ(GetWindowLongW(text.GetHandle(), GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_GROUP),
              WS_CHILD | WS_VISIBLE);
    const HDC dc = GetDC(text.GetHandle());
    // The metrics depend on the selected font, so the control's own font goes into the device
    // context before they are read.
    SelectObject(dc, font.GetHandle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    ReleaseDC(text.GetHandle(), dc);
    // With TA_CENTER the origin is the middle of the text: 120 / 2 = 60, and after the change of
    // size 80 / 2 = 40.
    EXPECT_EQ(text.TextOrigin().x, 60);
    EXPECT_EQ(text.TextOrigin().y, (30 - metrics.tmHeight) / 2);
    MoveWindow(text.GetHandle(), 10, 10, 80, 40, TRUE);
    EXPECT_EQ(text.TextOrigin().x, 40);
    EXPECT_EQ(text.TextOrigin().y, (40 - metrics.tmHeight) / 2);
    // Painting waits for a message, so the queue must run before the image is taken.
    standin::pump_messages();
    const standin::Image image = standin::window_image(text.GetHandle());
    // The limits start at the opposite edges so that the first ink pixel replaces both. Ink is
    // found by strong blue with weak red, which fits the dark blue text and not the white
    // background.
    int ink_left = 80, ink_right = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (GetBValue(image.color(x, y)) > 100 && GetRValue(image.color(x, y)) < 100) {
                ink_left = std::min(ink_left, x);
                ink_right = std::max(ink_right, x);
            }
    EXPECT_NEAR((ink_left + ink_right) / 2.0, 40, 3) << "centred";
    text.SetText(L"EDV");
    wchar_t title[8];
    GetWindowTextW(text.GetHandle(), title, 8);
    EXPECT_STREQ(title, L"EDV");
}

TEST(UxThemeDLL, BindsByNameWithVisualStylesOff)
{
    auto& theme = VSKLinkingUtils::UxThemeDLL::Instance();
    EXPECT_FALSE(theme.IsAppThemed());
    EXPECT_FALSE(theme.IsThemeActive());
    EXPECT_EQ(theme.OpenThemeData(nullptr, L"BUTTON"), nullptr);
    COLORREF color = 0;
    // The code is HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE), the answer to a null theme.
    EXPECT_EQ(theme.GetThemeColor(nullptr, 3803, &color), static_cast<HRESULT>(0x80070006));
    EXPECT_EQ(theme.EndBufferedAnimation(nullptr), E_INVALIDARG);
    // Instance must return the same object, so the library is bound once.
    EXPECT_EQ(&VSKLinkingUtils::UxThemeDLL::Instance(), &theme);
    EXPECT_THROW(OWL::TModule(L"missing_library.dll"), OWL::TXOwl);
    const OWL::TModule shcore(L"shcore.dll");
    // The extra parentheses keep the comma between the arguments from splitting the macro's
    // argument in two.
    EXPECT_THROW((OWL::TModuleProc<BOOL>(shcore, "NoSuchFunction")), OWL::TXOwl);
}

TEST(PathsAndTimeBases, HostFolderAndEpochs)
{
    wchar_t program[MAX_PATH] = {};
    // GetModuleFileNameW returns the number of characters written, which serves as the length of
    // the string.
    const std::wstring path(program, GetModuleFileNameW(nullptr, program, MAX_PATH));
    // Adding 1 keeps the slash, so file names can be appended directly.
    const std::wstring folder = path.substr(0, path.rfind(L'/') + 1);
    EXPECT_EQ(VSK::HostFolderPath(L"Essential Files\\Ofig.vskini"),
              folder + L"Essential Files\\Ofig.vskini");
    // The drive prefix is dropped and the rest is taken from the host's folder.
    EXPECT_EQ(VSK::HostFolderPath(L"C:Mox.dll"), folder + L"Mox.dll");
    EXPECT_STREQ(VSK::MakeApostropheString().CStr(), L"'");
    // The epochs are read after Init, which has to run first.
    VSK::TimeEpochs::Init();
    // A FILETIME counts units of 100 ns in two halves, so a second is 10000000 ticks.
    auto ticks = [](const FILETIME& t) {
        return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    EXPECT_EQ(ticks(VSK::TimeEpochs::Unix), 116444736000000000ULL);
    // 25569 days of 86400 seconds from 1899-12-30 to 1970-01-01.
    EXPECT_EQ(VSK::TimeEpochs::SecondsOleToUnix, 25569LL * 86400);
    EXPECT_EQ(ticks(VSK::TimeEpochs::Ole), 116444736000000000ULL - 25569ULL * 86400 * 10000000);
    // Both day numbers are compared by their difference, which must match the 25569 days above.
    EXPECT_EQ(VSK::TimeEpochs::JulianDayUnix - VSK::TimeEpochs::JulianDayOle, 25569);
}

TEST(ColourArrays, GrowZeroFilledAndCopy)
{
    CArrayCtorInit<OWL::TColor> colors(1);
    // The added elements are zero, which is black as a colour.
    colors.SetSize(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(colors[i], OWL::TColor::Black);
    colors[1] = OWL::TColor::Sys3dFace;
    // Add appends behind the three elements, so the new colour gets index 3 and the size becomes
    // 4.
    colors.Add(OWL::TColor(1, 2, 3));
    const CArrayCtorInit<OWL::TColor> copy = colors;
    ASSERT_EQ(copy.GetSize(), 4);
    EXPECT_EQ(copy[1], OWL::TColor::Sys3dFace);
    EXPECT_EQ(copy[3].GetValue(), RGB(1, 2, 3));
    CArrayCtor<OWL::TColor> assigned;
    // Assigning an empty array must leave a target that can still grow.
    assigned = CArrayCtor<OWL::TColor>();
    assigned.Add(OWL::TColor::White);
    CArrayCtor<OWL::TColor> other;
    other = assigned;
    EXPECT_EQ(other.GetSize(), 1);
    EXPECT_EQ(other[0], OWL::TColor::White);
}

}  // namespace

// Sizes of 96 dpi at the usual resolutions, the part of a pixel cut off: 13 × 1.5 = 19.5,
// 17 × 1.25 = 21.25, 23 × 1.5 = 34.5.
TEST(ScaleToDpi, TruncatesToWholePixels)
{
    // Scaling is pixels × dpi / 96, so 96 dpi leaves the size alone and 192 doubles it.
    const struct {
        int pixels;
        int dpi;
        int scaled;
    } cases[] = {{13, 96, 13}, {13, 144, 19}, {13, 192, 26}, {17, 120, 21}, {23, 144, 34}, {0, 192, 0}};
    for (const auto& c : cases) EXPECT_EQ(VSK::ScaleToDpi(c.pixels, c.dpi), c.scaled) << c.pixels << " at " << c.dpi;
}
