#include <gtest/gtest.h>

#include <tuple>

#include "platform/win32/gdi.h"
#include "platform/win32/last_error.h"
#include "platform/win32/monitors.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/painting.h"
#include "platform/win32/tests/gdi_test_support.h"

namespace {

using test_support::Canvas;


TEST(GdiPixels, AOnePixelLineCoversItsPixelsButNotItsEnd)
{
    Canvas canvas(12, 12);
    MoveToEx(canvas.dc(), 2, 3, nullptr);
    LineTo(canvas.dc(), 7, 3);
    MoveToEx(canvas.dc(), 0, 5, nullptr);
    LineTo(canvas.dc(), 4, 9);
    // The line from x = 2 to x = 7 blackens the five pixels 2 to 6; the loop covers the whole row,
    // so an extra pixel at either end would show too.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(canvas.at(x, 3), x >= 2 && x < 7 ? black : white) << x;
    EXPECT_EQ(canvas.at(4, 2), white);
    EXPECT_EQ(canvas.at(4, 4), white);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(canvas.at(i, 5 + i), black) << i;
    EXPECT_EQ(canvas.at(4, 9), white) << "the end point is left out";
    POINT position;
    GetCurrentPositionEx(canvas.dc(), &position);
    // The current position moves to the end point although that pixel stays white, so a following
    // LineTo would begin at (4, 9) and leave no gap.
    EXPECT_EQ(position.x, 4);
}

TEST(GdiPixels, ALineFarBeyondTheSurfaceDrawsItsVisiblePixels)
{
    // Steep: one pixel per row, from (2, 0) down to 4 million rows below.
    Canvas canvas(12, 12);
    MoveToEx(canvas.dc(), 2, 0, nullptr);
    LineTo(canvas.dc(), 3, 1 << 22);
    // Over twelve rows x grows by only 12 / 4194304 of a pixel, so every visible pixel rounds to
    // column 2. The drawing has to come out right although the end lies far outside the 12 × 12
    // bitmap.
    for (int y = 0; y < 12; ++y) EXPECT_EQ(canvas.at(2, y), black) << y;
    EXPECT_EQ(canvas.at(3, 11), white);
}

TEST(GdiPixels, APolyPolylineDrawsEachPolylineApartAndIsCounted)
{
    Canvas canvas(12, 12);
    const POINT points[] = {{1, 1}, {5, 1}, {1, 4}, {1, 8}, {3, 8}};
    // The counts cut the one array of points into (1, 1)-(5, 1) and (1, 4)-(1, 8)-(3, 8); they add
    // up to its five points.
    const DWORD counts[] = {2, 3};
    const long calls = standin::poly_polyline_calls();
    ASSERT_TRUE(PolyPolyline(canvas.dc(), points, counts, 2));
    EXPECT_EQ(standin::poly_polyline_calls(), calls + 1);
    for (int x = 1; x < 5; ++x) EXPECT_EQ(canvas.at(x, 1), black) << x;
    EXPECT_EQ(canvas.at(5, 1), white) << "the first polyline's end";
    for (int y = 4; y <= 8; ++y) EXPECT_EQ(canvas.at(1, y), black) << y;
    EXPECT_EQ(canvas.at(2, 8), black);
    EXPECT_EQ(canvas.at(3, 8), white);
    EXPECT_EQ(canvas.at(1, 2), white) << "nothing joins the two";

    // A polyline needs two points. The count of 1 refuses the whole call, although the first
    // polyline is good, and neither this call nor the one with no polylines adds to the call
    // counter.
    const DWORD tooShort[] = {2, 1};
    EXPECT_FALSE(PolyPolyline(canvas.dc(), points, tooShort, 2));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(PolyPolyline(canvas.dc(), points, counts, 0));
    EXPECT_EQ(standin::poly_polyline_calls(), calls + 1);
}

TEST(GdiObjects, MadeAndDeletedAreCountedByTypeStockObjectsNot)
{
    // Earlier tests may have made and deleted objects, so only the change from these starting
    // values means anything.
    const long pens = standin::gdi_objects_made(OBJ_PEN);
    const long pensGone = standin::gdi_objects_deleted(OBJ_PEN);
    const long fonts = standin::gdi_objects_made(OBJ_FONT);
    const HPEN pen = CreatePen(PS_SOLID, 1, red);
    GetStockObject(BLACK_PEN);
    EXPECT_EQ(standin::gdi_objects_made(OBJ_PEN), pens + 1);
    EXPECT_EQ(standin::gdi_objects_deleted(OBJ_PEN), pensGone);
    DeleteObject(pen);
    // Deleting a stock object is harmless and not counted: the one deletion expected below is that
    // of the created pen.
    DeleteObject(GetStockObject(BLACK_PEN));
    EXPECT_EQ(standin::gdi_objects_deleted(OBJ_PEN), pensGone + 1);
    EXPECT_EQ(standin::gdi_objects_made(OBJ_FONT), fonts);
    // A number that is no object type reads as zero.
    EXPECT_EQ(standin::gdi_objects_made(999), 0);
}

// The stock and interface fonts are made for the screen's resolution, also those taken before it
// changed: the 8-point GUI font is 11, 16 and 21 pixels high at 96, 144 and 192 dpi, the
// 12-point system font's cell 16, 24 and 32, the 9-point message font 12, 18 and 24.
TEST(GdiObjects, StockAndSystemFontsFollowTheScreensResolution)
{
    // Taken once, before the resolution changes, so that the loop shows this same handle reporting
    // a new height each time.
    const HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
    for (const auto& [dpi, guiHeight, systemHeight, messageHeight] :
         {std::tuple{96u, -11, 16, -12}, {144u, -16, 24, -18}, {192u, -21, 32, -24}}) {
        // A height is points × dpi / 72, rounded: 8 points give 10.67, so 11, at 96 dpi and 21.33,
        // so 21, at 192. The negative heights measure the em, the positive ones the whole cell.
        standin::set_monitor_dpi(dpi);
        LOGFONTW font{};
        GetObjectW(gui, sizeof font, &font);
        EXPECT_EQ(font.lfHeight, guiHeight) << dpi;
        GetObjectW(GetStockObject(SYSTEM_FONT), sizeof font, &font);
        EXPECT_EQ(font.lfHeight, systemHeight) << dpi;
        NONCLIENTMETRICSW metrics{};
        // The call goes by cbSize to tell which layout of the structure it is given, so it is set
        // first.
        metrics.cbSize = sizeof metrics;
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
        EXPECT_EQ(metrics.lfMessageFont.lfHeight, messageHeight) << dpi;
    }
    // The resolution outlives the test; left at 192 it would change the font sizes that later
    // tests see.
    standin::set_monitor_dpi(96);
}

TEST(GdiPixels, FillsLeaveOutTheirRightAndBottomEdges)
{
    Canvas canvas(12, 12);
    const HBRUSH brush = CreateSolidBrush(red);
    // Covers columns 2 to 5 and rows 2 to 4, twelve pixels; the checks look at two opposite
    // corners and just beyond three of the sides.
    const RECT rect{2, 2, 6, 5};
    FillRect(canvas.dc(), &rect, brush);
    EXPECT_EQ(canvas.at(2, 2), red);
    EXPECT_EQ(canvas.at(5, 4), red);
    EXPECT_EQ(canvas.at(6, 4), white);
    EXPECT_EQ(canvas.at(5, 5), white);
    EXPECT_EQ(canvas.at(1, 2), white);

    // Rectangle: the pen on the outermost pixels inside the bounds, the brush within.
    SelectObject(canvas.dc(), brush);
    // The outline lies on columns 6 and 10 and rows 6 and 9, which leaves columns 7 to 9 and rows
    // 7 and 8 for the brush.
    Rectangle(canvas.dc(), 6, 6, 11, 10);
    EXPECT_EQ(canvas.at(6, 6), black);
    EXPECT_EQ(canvas.at(10, 9), black);
    EXPECT_EQ(canvas.at(11, 9), white);
    EXPECT_EQ(canvas.at(10, 10), white);
    EXPECT_EQ(canvas.at(8, 8), red);
    // GDI does not delete a brush that is selected, so a stock one takes its place first.
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(GdiPixels, AnEllipseStaysInsideItsBounds)
{
    Canvas canvas(20, 20);
    SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
    Ellipse(canvas.dc(), 4, 4, 14, 10);
    const standin::Image image = canvas.image();
    // The limits start inside out, so the first black pixel sets all four. If nothing were drawn
    // they would stay at 20 and -1 and fail the checks.
    int left = 20, right = -1, top = 20, bottom = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (image.color(x, y) == black)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    EXPECT_EQ(left, 4);
    EXPECT_EQ(right, 13);
    EXPECT_EQ(top, 4);
    EXPECT_EQ(bottom, 9);
}

TEST(GdiPixels, ClippingCutsAndFollowsTheOrigins)
{
    Canvas canvas(12, 12);
    // Leaves columns and rows 3 to 5 open to drawing; the fill below asks for the whole bitmap and
    // is cut to those nine pixels.
    IntersectClipRect(canvas.dc(), 3, 3, 6, 6);
    const RECT all{0, 0, 12, 12};
    FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.at(3, 3), black);
    EXPECT_EQ(canvas.at(5, 5), black);
    EXPECT_EQ(canvas.at(6, 5), white);
    EXPECT_EQ(canvas.at(2, 3), white);
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 3);

    // A clip region is in device coordinates; drawing is in logical ones.
    SelectClipRgn(canvas.dc(), nullptr);
    PatBlt(canvas.dc(), 0, 0, 12, 12, WHITENESS);
    // From here logical x is device x - 4. The fill covers device columns 4 and up, and the
    // region, not shifted, lets 4 and 5 through; were it taken as logical it would open columns 8
    // and 9.
    SetViewportOrgEx(canvas.dc(), 4, 0, nullptr);
    const HRGN region = CreateRectRgn(4, 0, 6, 12);
    SelectClipRgn(canvas.dc(), region);
    // Selecting a clip region copies it, so the handle can go while the clip stays in force.
    DeleteObject(region);
    FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.at(3, 0), white);
    EXPECT_EQ(canvas.at(4, 0), black);
    EXPECT_EQ(canvas.at(5, 11), black);
    EXPECT_EQ(canvas.at(6, 0), white);
    EXPECT_TRUE(PtVisible(canvas.dc(), 0, 0)) << "logical (0, 0) is device (4, 0)";
    EXPECT_FALSE(PtVisible(canvas.dc(), 2, 0));
}

TEST(GdiPixels, TheBrushWhereTheSourceIsBlackRop)
{
    Canvas canvas(4, 2);
    const HBRUSH background = CreateSolidBrush(blue);
    const RECT all{0, 0, 4, 2};
    FillRect(canvas.dc(), &all, background);
    // Rows padded to 16 bits, 1 white: 0x50 = 0101 0000.
    const BYTE bits[] = {0x50, 0, 0xA0, 0};
    const HBITMAP mask = CreateBitmap(4, 2, 1, 1, bits);
    const HDC source = CreateCompatibleDC(canvas.dc());
    const HGDIOBJ previous = SelectObject(source, mask);
    const HBRUSH brush = CreateSolidBrush(red);
    const HGDIOBJ old_brush = SelectObject(canvas.dc(), brush);
    // The operation is P xor (S and (D xor P)), with P the brush, S the source and D the
    // destination. Where the source is black S is 0 and P remains; where it is white S is all ones
    // and the two P cancel, leaving D.
    ASSERT_TRUE(BitBlt(canvas.dc(), 0, 0, 4, 2, source, 0, 0, ROP_PSDPXAX));
    // The upper mask row is 0101, so its pixels 0 and 2 are black and take the red brush while 1
    // and 3 keep the blue; the lower row, 0xA0 = 1010, is the reverse.
    const COLORREF expected[2][4] = {{red, blue, red, blue}, {blue, red, blue, red}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.at(x, y), expected[y][x]) << x << ',' << y;
    // Brush and mask are put out of their device contexts before they are deleted, since a
    // selected object cannot be.
    SelectObject(canvas.dc(), old_brush);
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(mask);
    DeleteObject(brush);
    DeleteObject(background);
}

TEST(GdiPixels, AMonochromeBitmapBlitsInTheTextAndBackgroundColours)
{
    Canvas canvas(2, 1);
    const BYTE bits[] = {0x40, 0};  // 01: black, white
    const HBITMAP mono = CreateBitmap(2, 1, 1, 1, bits);
    const HDC source = CreateCompatibleDC(canvas.dc());
    const HGDIOBJ previous = SelectObject(source, mono);
    // The colours that count are those of the destination: a 0 bit takes its text colour, a 1 bit
    // its background colour.
    SetTextColor(canvas.dc(), red);
    SetBkColor(canvas.dc(), blue);
    BitBlt(canvas.dc(), 0, 0, 2, 1, source, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.at(0, 0), red);
    EXPECT_EQ(canvas.at(1, 0), blue);
    // The nearest colour the devices show: the colour itself, black or white on the bitmap.
    EXPECT_EQ(GetNearestColor(canvas.dc(), RGB(255, 239, 210)), RGB(255, 239, 210));
    EXPECT_EQ(GetNearestColor(source, RGB(255, 239, 210)), RGB(255, 255, 255));
    EXPECT_EQ(GetNearestColor(source, RGB(100, 0, 0)), RGB(0, 0, 0));
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(mono);
}

TEST(GdiPixels, NotInvertsAndDrawingTwiceRestores)
{
    Canvas canvas(6, 1);
    // This mix inverts what is there and ignores the pen's colour. The lines cover pixels 0 to 3
    // and 2 to 5, so 2 and 3 are inverted twice and are white again.
    SetROP2(canvas.dc(), R2_NOT);
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 4, 0);
    EXPECT_EQ(canvas.at(3, 0), black);
    MoveToEx(canvas.dc(), 2, 0, nullptr);
    LineTo(canvas.dc(), 6, 0);
    EXPECT_EQ(canvas.at(1, 0), black);
    EXPECT_EQ(canvas.at(2, 0), white);
    EXPECT_EQ(canvas.at(5, 0), black);
    // On success SetROP2 returns the previous mix, and no mix is numbered 0, so 0 can only mean
    // refusal.
    EXPECT_EQ(SetROP2(canvas.dc(), 3), 0) << "a mix the stand-in cannot composite is refused";
}

TEST(GdiPixels, StyledPensAreOnePixelWideOrSolid)
{
    Canvas canvas(12, 2);
    const HPEN dotted = CreatePen(PS_DOT, 1, black);
    SelectObject(canvas.dc(), dotted);
    SetBkMode(canvas.dc(), TRANSPARENT);
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 12, 0);
    // Dots and gaps are three pixels each: 0 to 2 black, 3 to 5 white, 6 to 8 black, 9 to 11
    // white.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(canvas.at(x, 0), (x / 3) % 2 == 0 ? black : white) << x;
    const HPEN wide = CreatePen(PS_DOT, 4, black);
    LOGPEN logical{};
    GetObjectW(wide, sizeof logical, &logical);
    EXPECT_EQ(logical.lopnStyle, PS_SOLID) << "a dotted pen wider than 1 draws solid";
    const LOGBRUSH solid{BS_SOLID, black, 0};
    // Cleared so that the code read below must come from the refused call: a cosmetic pen can only
    // be 1 wide.
    SetLastError(0);
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 2, &solid, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    const HPEN cosmetic = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &solid, 0, nullptr);
    EXPECT_NE(cosmetic, nullptr);
    // The dotted pen is still selected, and deleting it would fail until another takes its place.
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    for (HPEN pen : {dotted, wide, cosmetic}) EXPECT_TRUE(DeleteObject(pen));

    // A wide geometric dotted pen draws round dots as wide as the pen, two widths apart.
    Canvas dots(40, 8);
    const HPEN geometric = ExtCreatePen(PS_GEOMETRIC | PS_DOT, 4, &solid, 0, nullptr);
    SelectObject(dots.dc(), geometric);
    MoveToEx(dots.dc(), 0, 4, nullptr);
    LineTo(dots.dc(), 40, 4);
    // With a width of 4 the dots are 8 apart from centre to centre, and the white pixels checked
    // next lie midway between them.
    for (const int x : {8, 16, 24}) EXPECT_EQ(dots.at(x, 4), black) << x;
    for (const int x : {4, 12, 20}) EXPECT_EQ(dots.at(x, 4), white) << x;
    EXPECT_EQ(dots.at(8, 2), black) << "as wide as the pen";
    SelectObject(dots.dc(), GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(geometric));
}

TEST(GdiPixels, ABitmapCairoCannotMakeIsNullWithTheReason)
{
    const HDC screen = GetDC(nullptr);
    SetLastError(0);
    // The width is positive but more than a Cairo image can span, so it is reported as lack of
    // memory; the negative width below is a bad argument instead.
    EXPECT_EQ(CreateCompatibleBitmap(screen, 40000, 10), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(CreateCompatibleBitmap(screen, -1, 10), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    const HBITMAP empty = CreateCompatibleBitmap(screen, 0, 10);
    BITMAP info{};
    GetObjectW(empty, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 1) << "a zero size gives 1 × 1 monochrome";
    EXPECT_EQ(info.bmBitsPixel, 1);
    DeleteObject(empty);
    ReleaseDC(nullptr, screen);
}

TEST(GdiPixels, A32BitDibHoldsPremultipliedRowsInItsOrder)
{
    // A positive height stores the bottom row first, a negative one the top row first; both
    // describe the same 2 × 2 picture.
    for (const LONG height : {2L, -2L}) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ previous = SelectObject(dc, dib);
        SetPixelV(dc, 1, 0, red);
        const auto* words = static_cast<const uint32_t*>(bits);
        // The picture's top row is the second in memory when the height is positive. Pixel (1, 0)
        // is then word 1 * 2 + 1 = 3, and word 1 when the height is negative.
        const int top_row = height > 0 ? 1 : 0;
        EXPECT_EQ(words[top_row * 2 + 1], 0xFFFF0000u) << "B, G, R, A bytes";
        // The same column in the other row is still zero, alpha included, so the pixel went to one
        // row only.
        EXPECT_EQ(words[(1 - top_row) * 2 + 1], 0u);
        // Half-transparent white written by the caller reads back unpremultiplied.
        static_cast<uint32_t*>(bits)[top_row * 2] = 0x80808080u;
        // Each stored channel is 0x80 at alpha 0x80; divided by the alpha it is 0xFF again, and
        // the alpha itself stays.
        EXPECT_EQ(standin::bitmap_image(dib).at(0, 0), 0x80FFFFFFu);
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(dib);
    }
}

}  // namespace
