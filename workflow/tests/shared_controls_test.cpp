// What the step panes share: the catheters' presets, names and lists, the segment texts, the
// unit and analysis choices, the unit scaling, the combo box that asks for a choice and the bitmap button with its
// grey disabled look.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/tests/control_test_support.h"
#include "foundation/marker_nan.h"
#include "foundation/number_format.h"
#include "platform/win32/controls.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/gdiplus.h"
#include "platform/win32/icons.h"
#include "platform/win32/messages.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/window.h"
#include "workflow/catheter_presets.h"
#include "workflow/choose_combo.h"
#include "workflow/unit_choices.h"
#include "workflow/unit_scaling.h"
#include "workflow/wtl_bitmap_button.h"

namespace workflow_tests {
namespace {

using Tavrin::CatheterPreset;

// Turns the strings into standard ones so that a whole list can be compared in one check, its
// length and order included.
std::vector<std::wstring> Texts(const std::vector<VSK::String>& strings)
{
    std::vector<std::wstring> texts;
    for (const VSK::String& text : strings) texts.emplace_back(text.CStr());
    return texts;
}

TEST(CatheterPresets, EachCatheterHasItsSegmentsKindAndTwoCalibrationValues)
{
    struct Case {
        std::int32_t catheter;
        std::vector<std::int32_t> segments;
        std::int32_t kind;
        double a;
        double b;
    };
    for (const Case& c : {Case{0, {}, 6, 0.00015, 0.005}, Case{1, {}, 6, 0.001, 0.005},
                          Case{2, {15, 20, 25, 30}, 7, 0.2, 0.05}, Case{3, {20, 30, 40, 50}, 7, 0.3, 0.05},
                          Case{4, {35, 45, 55, 65}, 7, 0.3, 0.05}, Case{5, {50, 60, 70, 80}, 7, 0.4, 0.05},
                          Case{6, {70, 80, 90, 100}, 7, 0.5, 0.05}}) {
        SCOPED_TRACE("catheter " + std::to_string(c.catheter));
        CatheterPreset preset;
        Tavrin::MakeCatheterPreset(c.catheter, preset);
        EXPECT_EQ(preset.segmentLengths, c.segments);
        EXPECT_EQ(preset.kind, c.kind);
        // Of the sixteen values only the eighth and the last depend on the catheter; the other
        // fourteen are the same for catheters 0 to 6. They are compared exactly, as they are
        // constants and not results of arithmetic.
        const std::array<double, 16> expected{0.85, 0, 1.8, 100.0, 0, 0, 4.095, c.a, 0, 0, 4.095, 20.0, 0, 0, 4.095, c.b};
        EXPECT_EQ(preset.values, expected);
    }
    // "Manual", and any other index given a fresh preset: no segments, no values, kind 6.
    for (const std::int32_t catheter : {7, 8, -1}) {
        SCOPED_TRACE("catheter " + std::to_string(catheter));
        // Made inside the loop, so that nothing from the index before can stand in for what this
        // call leaves.
        CatheterPreset preset;
        Tavrin::MakeCatheterPreset(catheter, preset);
        EXPECT_TRUE(preset.segmentLengths.empty());
        EXPECT_EQ(preset.kind, Tavrin::PlainCatheter);
        // Equality would fail even on the right marker, since a NaN never equals itself; the test
        // function also tells this marker from other NaNs.
        for (const double value : preset.values) EXPECT_TRUE(Tavrin::IsNoValueNaN(value));
    }
}

// Checks three things that must agree for each type: the names listed, the way from a list
// position to a catheter index, and the way back. If one list changed without the others, a user
// would pick one catheter and get another.
TEST(CatheterPresets, EachWorkflowTypeListsItsCatheters)
{
    struct Case {
        std::int32_t type;
        std::vector<std::wstring> names;
    };
    const std::wstring manual = L"Manual";
    for (const Case& c :
         {Case{4, {L"Mouse", L"Rat", L"Ventri-Cath 1, 15-30mm", L"Ventri-Cath 2, 20-50mm", L"Ventri-Cath 3, 35-65mm",
                   L"Ventri-Cath 4, 50-80mm", L"Ventri-Cath 5, 70-100mm", manual}},
          Case{5, {L"Mouse", L"Rat", manual}},
          Case{6, {L"Ventri-Cath 1, 15-30mm", L"Ventri-Cath 2, 20-50mm", L"Ventri-Cath 3, 35-65mm",
                   L"Ventri-Cath 4, 50-80mm", L"Ventri-Cath 5, 70-100mm", manual}},
          Case{1, {manual}}}) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        std::vector<VSK::String> names;
        Tavrin::MakeCatheterChoices(c.type, names);
        EXPECT_EQ(Texts(names), c.names);
        for (std::int32_t position = 0; position < static_cast<std::int32_t>(c.names.size()); ++position) {
            // For type 6 the positions 0 to 5 lead to the catheters 2 to 7, because Mouse and Rat
            // are left out; for type 5 the positions 0, 1 and 2 lead to 0, 1 and 7.
            const std::int32_t catheter = Tavrin::ListPositionToCatheterIndex(c.type, position);
            EXPECT_EQ(Tavrin::GetCatheterName(catheter).CStr(), c.names[static_cast<std::size_t>(position)]);
            // Type 1 is lopsided: its single position leads to Manual, yet Manual leads back to
            // -1. The other types come back to where they started.
            EXPECT_EQ(Tavrin::CatheterIndexToListPosition(c.type, catheter), c.type == 1 ? -1 : position);
        }
        // One past the end of the list gives 7, Manual, instead of a failure; for type 5 that is
        // position 3.
        EXPECT_EQ(Tavrin::ListPositionToCatheterIndex(c.type, static_cast<std::int32_t>(c.names.size())), 7);
    }
    EXPECT_EQ(Tavrin::ListPositionToCatheterIndex(6, 0), 2);
    EXPECT_EQ(Tavrin::CatheterIndexToListPosition(6, 0), -1) << "Mouse is no large-animal catheter";
    // An index beyond Manual has an empty name, not a null one: the comparison reads through the
    // pointer.
    EXPECT_EQ(Tavrin::GetCatheterName(8).CStr(), std::wstring());
}

TEST(CatheterPresets, SegmentTextsGiveTheLengthsThePresetHas)
{
    CatheterPreset large;
    // Catheter 6 has the four lengths 70, 80, 90 and 100, so each of its texts carries one.
    Tavrin::MakeCatheterPreset(6, large);
    std::vector<VSK::String> texts;
    Tavrin::MakeSegmentChoices(large, texts);
    EXPECT_EQ(Texts(texts), (std::vector<std::wstring>{L"Segment 1 70mm", L"Segment 2 80mm", L"Segment 3 90mm",
                                                        L"Segment 4 100mm"}));
    CatheterPreset partial;
    // Two lengths for four segments: the list keeps its four entries, and those without a length
    // show the bare number. The same vector is passed again, so the call also has to replace the
    // four old texts and not add to them.
    partial.segmentLengths = {12, 18};
    Tavrin::MakeSegmentChoices(partial, texts);
    EXPECT_EQ(Texts(texts), (std::vector<std::wstring>{L"Segment 1 12mm", L"Segment 2 18mm", L"3", L"4"}));
}

TEST(UnitChoices, ListTheirUnitsAndFindAUnitByTextAndPrefix)
{
    const auto texts = [](const std::vector<VSK::PrefixedUnit>& units) {
        std::vector<std::wstring> all;
        for (const VSK::PrefixedUnit& unit : units) all.push_back(unit.GetText());
        return all;
    };
    EXPECT_EQ(texts(Tavrin::GetConductanceUnitChoices()), (std::vector<std::wstring>{L"mS", L"RVU"}));
    EXPECT_EQ(texts(Tavrin::GetVolumeUnitChoices()), (std::vector<std::wstring>{L"\u00B5L", L"mL"}));
    EXPECT_EQ(texts(Tavrin::GetMagnitudeUnitChoices()), (std::vector<std::wstring>{L"\u00B5S", L"mS"}));
    // A prefix of 0 makes a unit without one, as RVU and the plain S below need.
    const auto unit = [](const wchar_t* base, wchar_t prefix) {
        VSK::PrefixedUnit made{std::wstring(base)};
        made.SetPrefix(prefix);
        return made;
    };
    // Each number is the unit's position in that list, or -1 where the list lacks it. The same
    // unit can stand at different places: mS is 0 among the conductance units and 1 among the
    // magnitude units.
    struct Case {
        VSK::PrefixedUnit unit;
        int conductance;
        int volume;
        int magnitude;
    };
    for (const Case& c : {Case{unit(L"S", L'm'), 0, -1, 1}, Case{unit(L"RVU", 0), 1, -1, -1},
                          Case{unit(L"L", VSK::MicroSign), -1, 0, -1}, Case{unit(L"L", L'm'), -1, 1, -1},
                          Case{unit(L"S", VSK::MicroSign), -1, -1, 0}, Case{unit(L"S", 0), -1, -1, -1}}) {
        SCOPED_TRACE(c.unit.GetText());
        // Text and prefix must both match. µS is no conductance unit although mS is, and a plain S
        // is found in none of the three lists.
        EXPECT_EQ(Tavrin::FindConductanceUnitChoice(c.unit), c.conductance);
        EXPECT_EQ(Tavrin::FindVolumeUnitChoice(c.unit), c.volume);
        EXPECT_EQ(Tavrin::FindMagnitudeUnitChoice(c.unit), c.magnitude);
    }
    std::vector<VSK::String> kinds;
    Tavrin::MakeSampleKindChoices(kinds);
    EXPECT_EQ(Texts(kinds), (std::vector<std::wstring>{L"Baseline", L"Occlusion"}));
}

// Shown = stored ÷ 10^e, the same in every pane. 1.0085 mS is stored as 1.0085 × 0.001 =
// 0.0010085 S; divided by 0.001 it gives back the double nearest 1.0085, which lies below it
// and shows as "1.008", where the product with 1 / 0.001 gave 1.0085000000000002, "1.009".
TEST(UnitScaling, ShowsTheStoredValueDividedByThePrefixAndKeepsABlankBlank)
{
    const VSK::PrefixedUnit milli(L"S", 7);
    EXPECT_EQ(Tavrin::PrefixFactor(milli), 0.001);
    // The expected value is written as the same product the code has to form, so both sides round
    // alike and can be compared exactly.
    EXPECT_EQ(Tavrin::ToStoredUnit(1.0085, milli), 1.0085 * 0.001);
    EXPECT_EQ(Tavrin::ToShownUnit(1.0085 * 0.001, milli), 1.0085);
    EXPECT_EQ(Tavrin::ToShownValue(1.0085 * 0.001, 0.001), 1.0085);
    // A change of unit keeps the number the user sees and alters what is stored: 0.0010085 ÷ 0.001
    // × 1.0 = 1.0085.
    EXPECT_EQ(Tavrin::Rescaled(1.0085 * 0.001, 0.001, 1.0), 1.0085) << "mS to RVU: the number stays";
    EXPECT_EQ(Tavrin::FormatDouble(Tavrin::ToShownUnit(1.0085 * 0.001, milli)), VSK::String(L"1.008"));
    // Both markers have to pass through unchanged. Comparing the bits shows that arithmetic has
    // not turned one kind of NaN into the other, which an isnan check would miss.
    for (const double blank : {Tavrin::NoValueNaN, Tavrin::InvalidNaN}) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(Tavrin::ToShownUnit(blank, milli)), std::bit_cast<std::uint64_t>(blank));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(Tavrin::ToStoredUnit(blank, milli)), std::bit_cast<std::uint64_t>(blank));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(Tavrin::Rescaled(blank, 0.001, 1e-6)), std::bit_cast<std::uint64_t>(blank));
    }
}

class StepControls : public controls_test::ControlTest {
protected:
    controls_test::RecordingParent parent{0, 0, 300, 200};
};

TEST_F(StepControls, AComboWithoutAChoiceAsksForOne)
{
    // For a drop-down list the height of 100 includes the list that opens; the client area read
    // below is that of the closed box.
    const HWND combo = CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 150,
                                       100, parent.window(), nullptr, nullptr, nullptr);
    Tavrin::ChooseCombo chooser;
    chooser.SubclassWindow(combo);
    // One item without text: a chosen item shows nothing on the face.
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L""));
    RECT client{};
    GetClientRect(combo, &client);
    // The face left of the drop-down arrow, inside the frame.
    const RECT face{4, 3, client.right / 2, client.bottom - 3};
    // Repaints at once, since RDW_UPDATENOW has the paint done before the call returns, then looks
    // for the colour inside the face only. The arrow and the frame, which may use the same
    // colours, stay out of it.
    const auto ink = [&](COLORREF colour) {
        RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return controls_test::Shows(controls_test::Picture(combo), face, colour);
    };
    EXPECT_TRUE(ink(GetSysColor(COLOR_WINDOWTEXT)));
    // Choosing the item without text must leave the face bare: any text colour still found there
    // would be the prompt, drawn although a choice exists.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    EXPECT_FALSE(ink(GetSysColor(COLOR_WINDOWTEXT)));
    // An index of -1 takes the choice away again, so the prompt is back when the box is disabled.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EnableWindow(combo, FALSE);
    EXPECT_TRUE(ink(GetSysColor(COLOR_GRAYTEXT)));
    // Both colours are asked for, so that a grey prompt drawn over a normal one would be noticed.
    EXPECT_FALSE(ink(GetSysColor(COLOR_WINDOWTEXT)));
    DestroyWindow(combo);
}

TEST_F(StepControls, ABitmapButtonShowsItsBitmapAndGreysItWhenDisabled)
{
    // A white key around a red, a green and a blue bar.
    Gdiplus::Bitmap bitmap(12, 4, Gdiplus::PixelFormat32bppARGB);
    {
        // The drawing stands in a scope of its own so that the Graphics is gone, and its work
        // finished, before the button is given the bitmap.
        Gdiplus::Graphics graphics(&bitmap);
        const Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        graphics.FillRectangle(&white, 0, 0, 12, 4);
        const Gdiplus::ARGB bars[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        for (int bar = 0; bar < 3; ++bar) {
            const Gdiplus::SolidBrush brush{Gdiplus::Color(bars[bar])};
            // The bars take the columns 1 to 3, 4 to 6 and 7 to 9 of rows 1 and 2, leaving white
            // on all four sides.
            graphics.FillRectangle(&brush, 1 + bar * 3, 1, 3, 2);
        }
    }
    const HWND push = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 40, 24,
                                      parent.window(), nullptr, nullptr, nullptr);
    WTLControls::CWtlBitmapButton button;
    button.SubclassWindow(push);
    button.SetBitmap(bitmap);
    // The luminance of each bar, rounded: 0.299 R, 0.587 G, 0.114 B of 255.
    const int grey[] = {76, 150, 29};
    const standin::Image disabledImage = standin::bitmap_image(button.GetDisabledBitmap());
    for (int bar = 0; bar < 3; ++bar) {
        // The columns 2, 5 and 8 are the middles of the bars, clear of the edges to the next
        // colour.
        const COLORREF pixel = disabledImage.color(2 + bar * 3, 2);
        EXPECT_NEAR(GetRValue(pixel), grey[bar], 1) << "bar " << bar;
        // The level may be off by one through rounding, but the three channels must be equal, or
        // the pixel would be tinted and not grey.
        EXPECT_EQ(GetRValue(pixel), GetGValue(pixel));
        EXPECT_EQ(GetGValue(pixel), GetBValue(pixel));
    }
    // Drawn centred: the image's (2, 2) is the button's (20 - 6 + 2, 12 - 2 + 2).
    const POINT red{16, 12};
    EXPECT_EQ(controls_test::Picture(push).color(red.x, red.y), RGB(255, 0, 0));
    EnableWindow(push, FALSE);
    const COLORREF greyed = controls_test::Picture(push).color(red.x, red.y);
    EXPECT_NEAR(GetRValue(greyed), grey[0], 1);
    // The enabled pixel was pure red, with no blue at all, so equal red and blue can only come
    // from the grey picture.
    EXPECT_EQ(GetRValue(greyed), GetBValue(greyed));
    DestroyWindow(push);
}

// A button given a GDI+ image draws it centred as it is, and in the grey of its luminance while
// disabled; the image stays its owner's.
TEST_F(StepControls, ABitmapButtonDrawsAGdiplusImageAndGreysItWhenDisabled)
{
    Gdiplus::Bitmap image(12, 4, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&image);
        const Gdiplus::ARGB bars[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        for (int bar = 0; bar < 3; ++bar) {
            const Gdiplus::SolidBrush brush{Gdiplus::Color(bars[bar])};
            // Here the bars fill the image to its edges, four columns each, with no white border
            // as in the test before.
            graphics.FillRectangle(&brush, bar * 4, 0, 4, 4);
        }
    }
    const HWND push = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 40, 24,
                                      parent.window(), nullptr, nullptr, nullptr);
    {
        // The button lives in an inner scope, so it is gone before the image is asked for its
        // width; a button that took the image for its own would show there.
        WTLControls::CWtlBitmapButton button;
        button.SubclassWindow(push);
        button.SetImage(&image);
        // The image's left edge at 20 - 6 = 14, its top at 12 - 2 = 10: one pixel of each bar.
        const COLORREF shown[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
        const int grey[] = {76, 150, 29};
        const standin::Image enabled = controls_test::Picture(push);
        // The bars cover the columns 14 to 17, 18 to 21 and 22 to 25 of the button; 15, 19 and 23
        // each lie one pixel inside, and row 11 is the second of the image's four.
        for (int bar = 0; bar < 3; ++bar) EXPECT_EQ(enabled.color(15 + bar * 4, 11), shown[bar]) << bar;
        EnableWindow(push, FALSE);
        const standin::Image disabled = controls_test::Picture(push);
        for (int bar = 0; bar < 3; ++bar) {
            const COLORREF pixel = disabled.color(15 + bar * 4, 11);
            EXPECT_NEAR(GetRValue(pixel), grey[bar], 1) << bar;
            EXPECT_EQ(GetRValue(pixel), GetGValue(pixel));
            EXPECT_EQ(GetGValue(pixel), GetBValue(pixel));
        }
        // The window outlives the button, so it must get its former procedure back first;
        // otherwise its later messages would go to an object that no longer exists.
        button.UnsubclassWindow();
    }
    EXPECT_EQ(image.GetWidth(), 12u) << "the image stays whole";
    DestroyWindow(push);
}

// A button given an icon draws it centred as it is, and at 0x7F of its opacity over the
// button while disabled: each opaque pixel of the icon (c) over the button's own face (f) comes
// to (127 c + 128 f) / 255.
TEST_F(StepControls, ABitmapButtonDrawsAnIconAndHalfFadesItWhenDisabled)
{
    constexpr int Size = 16;
    const auto icon = static_cast<HICON>(LoadImageW(nullptr, IDI_ERROR, IMAGE_ICON, Size, Size, 0));
    ASSERT_NE(icon, nullptr);
    // The icon's opaque pixels: the same drawn on white as on black.
    const auto drawnOn = [&](COLORREF background) {
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, so its row 0 is the icon's top row and
        // (x, y) means the same place as in the pictures of the button.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), Size, -Size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HDC dc = CreateCompatibleDC(nullptr);
        const HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ previous = SelectObject(dc, canvas);
        const RECT all{0, 0, Size, Size};
        const HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        DrawIconEx(dc, 0, 0, icon, Size, Size, 0, nullptr, DI_NORMAL);
        // The canvas is taken out of the device context before that is deleted, as a bitmap still
        // selected there cannot be deleted; its pixels are read before it goes.
        SelectObject(dc, previous);
        DeleteDC(dc);
        const standin::Image image = standin::bitmap_image(canvas);
        DeleteObject(canvas);
        return image;
    };
    const standin::Image onWhite = drawnOn(RGB(255, 255, 255));
    const standin::Image onBlack = drawnOn(RGB(0, 0, 0));
    std::vector<POINT> opaque;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            if (onWhite.color(x, y) == onBlack.color(x, y)) opaque.push_back({x, y});
    // Guards the loop below, which would pass without checking anything if no opaque pixels were
    // found.
    ASSERT_GT(opaque.size(), 20u);

    const HWND push = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 40, 24,
                                      parent.window(), nullptr, nullptr, nullptr);
    // The ground for the blend is the disabled face without an icon, since a disabled button need
    // not look like an enabled one. It is pictured before the icon is set.
    EnableWindow(push, FALSE);
    const standin::Image face = controls_test::Picture(push);
    EnableWindow(push, TRUE);
    WTLControls::CWtlBitmapButton button;
    button.SubclassWindow(push);
    button.SetIcon(icon, {Size, Size});
    // Centred: the icon's (0, 0) is the button's (20 - 8, 12 - 8).
    const POINT origin{12, 4};
    const standin::Image enabled = controls_test::Picture(push);
    EnableWindow(push, FALSE);
    const standin::Image disabled = controls_test::Picture(push);
    for (const POINT& p : opaque) {
        const COLORREF c = onWhite.color(p.x, p.y);
        const COLORREF f = face.color(origin.x + p.x, origin.y + p.y);
        ASSERT_EQ(enabled.color(origin.x + p.x, origin.y + p.y), c) << p.x << ", " << p.y;
        const COLORREF shown = disabled.color(origin.x + p.x, origin.y + p.y);
        // The weights 127 and 128 add up to 255, so an icon pixel of the face's own colour stays
        // as it is. An icon level of 255 over a face of 240 gives (32385 + 30720) / 255, about
        // 247.5.
        const auto blend = [](int icon, int under) { return (127 * icon + 128 * under) / 255.0; };
        // A difference of 2 is allowed, since the blend may round more than once on its way to a
        // whole level.
        EXPECT_NEAR(GetRValue(shown), blend(GetRValue(c), GetRValue(f)), 2) << p.x << ", " << p.y;
        EXPECT_NEAR(GetGValue(shown), blend(GetGValue(c), GetGValue(f)), 2) << p.x << ", " << p.y;
        EXPECT_NEAR(GetBValue(shown), blend(GetBValue(c), GetBValue(f)), 2) << p.x << ", " << p.y;
    }
    button.UnsubclassWindow();
    DestroyWindow(push);
}

// The image is drawn for 96 dpi: at 192 dpi a 12 × 4 bitmap covers 24 × 8 pixels, centred, as
// the button around it has grown.
TEST_F(StepControls, ABitmapButtonGrowsItsImageWithTheResolution)
{
    // Set before the button is made and drawn, as the picture below has to be the one for 192 dpi.
    standin::set_monitor_dpi(192);
    Gdiplus::Bitmap bitmap(12, 4, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        const Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        graphics.FillRectangle(&white, 0, 0, 12, 4);
        const Gdiplus::SolidBrush red(Gdiplus::Color(0xFFFF0000));
        graphics.FillRectangle(&red, 1, 1, 3, 2);
    }
    const HWND push = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 60, 30,
                                      parent.window(), nullptr, nullptr, nullptr);
    WTLControls::CWtlBitmapButton button;
    button.SubclassWindow(push);
    button.SetBitmap(bitmap);
    // Its top-left at (30 - 12, 15 - 4); the red bar's pixels (1..3, 1..2) cover (20..25, 13..16).
    const standin::Image picture = controls_test::Picture(push);
    // The setting is not the button's own and would reach later tests, so it goes back as soon as
    // the picture is taken.
    standin::set_monitor_dpi(96);
    // Opposite corners of the red bar. Each image pixel covers two by two: column 1 begins at 18 +
    // 2 = 20 and column 3 ends at 18 + 7 = 25; row 1 begins at 11 + 2 = 13 and row 2 ends at 11 +
    // 5 = 16.
    for (const POINT corner : {POINT{20, 13}, POINT{25, 16}})
        EXPECT_EQ(picture.color(corner.x, corner.y), RGB(255, 0, 0)) << corner.x << ", " << corner.y;
    // One step past the bar on either side: column 26 belongs to image column 4 and row 17 to
    // image row 3, both white. A bar drawn too large would fail here.
    EXPECT_NE(picture.color(26, 13), RGB(255, 0, 0));
    EXPECT_NE(picture.color(20, 17), RGB(255, 0, 0));
    DestroyWindow(push);
}

}  // namespace
}  // namespace workflow_tests
