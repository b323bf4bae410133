/*
 * Checks text by measuring it and by comparing whole pictures: two ways of drawing that should
 * agree are painted on separate canvases and their pixels compared. The same approach carries over
 * to metafiles, where one test card is drawn directly and through a recording, and that card also
 * fills the pages of a printed PDF. Fonts made here belong to the test, which selects a stock font
 * before deleting them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/enhanced_metafile.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/printing.h"
#include "platform/win32/tests/gdi_test_support.h"
#include "platform/win32/tests/scratch_folder.h"

namespace {

using test_support::Canvas;


// The sign of the height is passed on as it is, positive for the cell and negative for the em. The
// caller owns the font and deletes it.
HFONT font(LONG height, LONG weight = FW_NORMAL)
{
    LOGFONTW logical{};
    logical.lfHeight = height;
    logical.lfWeight = weight;
    wcscpy(logical.lfFaceName, L"MS Shell Dlg 2");
    return CreateFontIndirectW(&logical);
}

// The box of the pixels that are not white: left, top, right, bottom (exclusive).
RECT ink(const standin::Image& image)
{
    // Starts inside out, so that the first inked pixel sets all four sides. A blank picture leaves
    // left and top at the image's size and right and bottom at 0.
    RECT box{image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.color(x, y) == white) continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return box;
}

TEST(GdiText, PositiveHeightsAreCellsAndNegativeOnesEms)
{
    Canvas canvas(10, 10);
    for (const LONG height : {8L, 11L, 13L, 16L, 20L, 27L, 40L}) {
        const HFONT cell = font(height);
        const HFONT em = font(-height);
        TEXTMETRICW metrics{};
        SelectObject(canvas.dc(), cell);
        GetTextMetricsW(canvas.dc(), &metrics);
        EXPECT_EQ(metrics.tmHeight, height);
        SelectObject(canvas.dc(), em);
        GetTextMetricsW(canvas.dc(), &metrics);
        // Internal leading is the part of the cell above the em, so taking it off the cell's
        // height must give back the size asked for with a negative height.
        EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, height);
        EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, metrics.tmHeight);
        SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(cell);
        DeleteObject(em);
    }
}

TEST(GdiText, TheExtentIsTheSumOfTheAdvancesAndTheInkLiesInside)
{
    Canvas joined(200, 40);
    Canvas whole(200, 40);
    const HFONT used = font(-16);
    for (const Canvas* canvas : {&joined, &whole}) SelectObject(canvas->dc(), used);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32W(whole.dc(), L"Loop 42", 7, &extent));
    int advances = 0;
    // Each character is measured alone, by address and a length of 1, so it needs no terminator.
    // The sum only matches the whole string's extent if no kerning is applied between the
    // characters.
    for (const wchar_t c : std::wstring(L"Loop 42")) {
        SIZE one{};
        GetTextExtentPoint32W(whole.dc(), &c, 1, &one);
        advances += one.cx;
    }
    EXPECT_EQ(extent.cx, advances);
    TEXTMETRICW metrics{};
    GetTextMetricsW(whole.dc(), &metrics);
    EXPECT_EQ(extent.cy, metrics.tmHeight);

    SetBkMode(whole.dc(), TRANSPARENT);
    SetBkMode(joined.dc(), TRANSPARENT);
    TextOutW(whole.dc(), 10, 5, L"Loop 42", 7);
    SIZE first{};
    GetTextExtentPoint32W(joined.dc(), L"Loop", 4, &first);
    TextOutW(joined.dc(), 10, 5, L"Loop", 4);
    // The second part starts where the measured width of the first ends, and has to land on the
    // same pixels as the string drawn in one go.
    TextOutW(joined.dc(), 10 + first.cx, 5, L" 42", 3);
    EXPECT_EQ(joined.image().pixels, whole.image().pixels)
        << "a second TextOut at x + cx joins without a gap";

    const RECT box = ink(whole.image());
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.right, 10 + extent.cx);
    EXPECT_GE(box.top, 5);
    EXPECT_LE(box.bottom, 5 + extent.cy);
    // The four checks above also pass for a blank picture, whose box is left 200 and right 0; this
    // one does not.
    EXPECT_GT(box.right - box.left, extent.cx / 2) << "something was drawn";
    for (const Canvas* canvas : {&joined, &whole})
        SelectObject(canvas->dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(used);
}

TEST(GdiText, AlignmentMovesTheTextAboutItsReferencePoint)
{
    Canvas left(100, 30);
    Canvas right(100, 30);
    const HFONT used = font(-12);
    SIZE extent{};
    for (const Canvas* canvas : {&left, &right}) {
        SelectObject(canvas->dc(), used);
        SetBkMode(canvas->dc(), TRANSPARENT);
    }
    GetTextExtentPoint32W(left.dc(), L"Pes", 3, &extent);
    TextOutW(left.dc(), 20, 4, L"Pes", 3);
    SetTextAlign(right.dc(), TA_RIGHT | TA_TOP);
    // With right alignment x names the right edge, so moving it by the text's width puts the text
    // back at x = 20, as on the other canvas.
    TextOutW(right.dc(), 20 + extent.cx, 4, L"Pes", 3);
    EXPECT_EQ(left.image().pixels, right.image().pixels);
    for (const Canvas* canvas : {&left, &right})
        SelectObject(canvas->dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(used);
}

TEST(GdiText, EscapementTurnsTheTextAboutItsReferencePoint)
{
    Canvas canvas(60, 100);
    LOGFONTW logical{};
    logical.lfHeight = -12;
    // In tenths of a degree, anticlockwise: a quarter turn.
    logical.lfEscapement = 900;
    const HFONT turned = CreateFontIndirectW(&logical);
    SelectObject(canvas.dc(), turned);
    SIZE extent{};
    GetTextExtentPoint32W(canvas.dc(), L"Tau", 3, &extent);
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOutW(canvas.dc(), 20, 80, L"Tau", 3);
    // Turned a quarter anticlockwise about its top-left: up from the point, its top to the left.
    const RECT box = ink(canvas.image());
    // After the turn the text's width runs upwards and its height to the right, so the ink should
    // lie from 20 to 20 + cy across and from 80 - cx to 80 down.
    EXPECT_GE(box.left, 20);
    EXPECT_LE(box.right, 20 + extent.cy);
    EXPECT_GE(box.top, 80 - extent.cx);
    // A turned glyph is not hinted to the pixel grid: its antialiased edge may touch row 80.
    EXPECT_LE(box.bottom, 81);
    EXPECT_GT(box.bottom - box.top, box.right - box.left) << "taller than wide";
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(turned);
}

TEST(GdiText, DrawTextCentresAndMeasures)
{
    Canvas canvas(100, 40);
    const HFONT used = font(-12);
    SelectObject(canvas.dc(), used);
    RECT measured{0, 0, 100, 40};
    // DT_CALCRECT draws nothing: it fits the rectangle to the text and returns the height. The
    // length of -1 means that the text ends at its null.
    const int height =
        DrawTextW(canvas.dc(), L"E&SPVR", -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    SIZE extent{};
    GetTextExtentPoint32W(canvas.dc(), L"ESPVR", 5, &extent);
    EXPECT_EQ(measured.right, extent.cx) << "the prefix mark takes no room";
    EXPECT_EQ(height, extent.cy);
    RECT two_lines{0, 0, 100, 40};
    // Without DT_SINGLELINE the newline breaks the text, so the height is that of two lines.
    EXPECT_EQ(DrawTextW(canvas.dc(), L"one\ntwo", -1, &two_lines, DT_CALCRECT), 2 * extent.cy);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(used);
}

// A word goes on the line when the word fits: the space after it needs no room, so a line
// exactly as wide as its words keeps them all.
TEST(GdiText, AWordThatFitsStaysOnItsLineWhateverSpaceFollows)
{
    Canvas canvas(200, 60);
    const HFONT used = font(-12);
    SelectObject(canvas.dc(), used);
    SIZE line{};
    GetTextExtentPoint32W(canvas.dc(), L"r2 = 0.9996,", 12, &line);
    // With 0 the box is exactly as wide as the first line's words, with 1 it has a single pixel
    // over; the break must fall in the same place both times.
    for (const int spare : {0, 1}) {
        std::vector<std::wstring> drawn;
        standin::set_text_watcher([&](const standin::DrawnText& text) { drawn.push_back(text.text); });
        RECT box{0, 0, line.cx + spare, 60};
        DrawTextW(canvas.dc(), L"r2 = 0.9996, next", -1, &box, DT_WORDBREAK);
        // The watcher holds a reference to this round's vector, so it is taken away before the
        // vector goes out of scope.
        standin::set_text_watcher({});
        // The space at the break appears in neither line.
        EXPECT_EQ(drawn, (std::vector<std::wstring>{L"r2 = 0.9996,", L"next"})) << spare;
    }
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(used);
}

// Mixes a fill, a slanted line, an outlined box and text, so that a playback has to reproduce each
// kind. Brush and font are deleted before it returns, so a recording cannot depend on their
// handles when it is played later. The device context keeps the transparent background mode and
// the moved position.
void draw_test_card(HDC dc)
{
    const HBRUSH brush = CreateSolidBrush(RGB(0, 128, 255));
    const RECT fill{4, 4, 40, 20};
    FillRect(dc, &fill, brush);
    DeleteObject(brush);
    MoveToEx(dc, 0, 30, nullptr);
    LineTo(dc, 90, 45);
    Rectangle(dc, 50, 5, 90, 25);
    const HFONT used = font(-11);
    const HGDIOBJ previous = SelectObject(dc, used);
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 6, 30, L"Ved", 3);
    SelectObject(dc, previous);
    DeleteObject(used);
}

TEST(EnhancedMetafile, APlayedMetafileMatchesTheDirectDrawing)
{
    Canvas direct(96, 48);
    draw_test_card(direct.dc());
    // 96 × 48 pixels at 96 dpi: 2540 × 1270 hundredths of a millimetre.
    const RECT frame{0, 0, 2540, 1270};
    // Without a file name the metafile is kept in memory.
    const HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, L"test card");
    ASSERT_NE(recorder, nullptr);
    draw_test_card(recorder);
    // Closing ends the recording DC and hands over the metafile, which is the test's to delete.
    const HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
    ASSERT_NE(metafile, nullptr);
    ENHMETAHEADER header{};
    ASSERT_EQ(GetEnhMetaFileHeader(metafile, sizeof header, &header), sizeof header);
    EXPECT_EQ(header.rclFrame.right, 2540);
    EXPECT_EQ(header.dSignature, ENHMETA_SIGNATURE);

    Canvas played(96, 48);
    // As large as the recorded frame at 96 dpi, so nothing is scaled and the pixels can be
    // compared one for one.
    const RECT target{0, 0, 96, 48};
    ASSERT_TRUE(PlayEnhMetaFile(played.dc(), metafile, &target));
    EXPECT_EQ(played.image().pixels, direct.image().pixels);

    Canvas doubled(192, 96);
    const RECT twice{0, 0, 192, 96};
    PlayEnhMetaFile(doubled.dc(), metafile, &twice);
    EXPECT_EQ(doubled.at(79, 39), RGB(0, 128, 255)) << "the fill stretched to (8, 8)-(80, 40)";
    EXPECT_EQ(doubled.at(80, 39), white);
    EXPECT_EQ(CopyEnhMetaFileW(metafile, L"card.emf"), nullptr)
        << "metafiles do not go to files here";
    EXPECT_TRUE(DeleteEnhMetaFile(metafile));
    // The handle is no longer valid after the first deletion, so a second one reports failure.
    EXPECT_FALSE(DeleteEnhMetaFile(metafile));
}

TEST(Printing, TheA4PrinterWritesAPdf)
{
    win32_test::ScratchFolder folder;
    const std::string path = (folder.path() / "printed.pdf").string();
    const HDC printer = CreateDCW(L"WINSPOOL", L"Kymora PDF", nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetDeviceCaps(printer, LOGPIXELSX), 600);
    // A4 is 210 × 297 mm: 210 / 25.4 × 600 = 4960.6 and 297 / 25.4 × 600 = 7015.7, rounded up to
    // the dots expected here.
    EXPECT_EQ(GetDeviceCaps(printer, HORZRES), 4961);
    EXPECT_EQ(GetDeviceCaps(printer, VERTRES), 7016);
    EXPECT_EQ(GetDeviceCaps(printer, HORZSIZE), 210);
    EXPECT_EQ(GetDeviceCaps(printer, TECHNOLOGY), DT_RASPRINTER);
    // A bitmap drawn for the printer is drawn as for a printer, at its resolution.
    for (const auto& [reference, technology] : {std::pair{printer, DT_RASPRINTER}, {HDC{}, DT_RASDISPLAY}}) {
        const HDC memory = CreateCompatibleDC(reference);
        EXPECT_EQ(GetDeviceCaps(memory, TECHNOLOGY), technology);
        DeleteDC(memory);
    }
    const std::wstring output(path.begin(), path.end());
    // Names the output file, so the job is written there. The structure only points into the
    // string, which therefore has to live until StartDocW has been called.
    const DOCINFOW info{sizeof(DOCINFOW), L"loops", output.c_str(), nullptr, 0};
    // The order is fixed: the document is opened, each page is started and ended within it, and
    // then the document is closed. Each of these calls returns a positive value on success.
    ASSERT_GT(StartDocW(printer, &info), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(printer), 0);
        draw_test_card(printer);
        ASSERT_GT(EndPage(printer), 0);
    }
    ASSERT_GT(EndDoc(printer), 0);
    DeleteDC(printer);
    EXPECT_EQ(standin::printed_pages(), 2);
    std::ifstream file(path, std::ios::binary);
    // Filled with nulls beforehand, so a missing or empty file leaves a string that cannot equal
    // the PDF signature.
    std::string start(4, '\0');
    file.read(start.data(), 4);
    EXPECT_EQ(start, "%PDF");
}

}  // namespace
