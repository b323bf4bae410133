/*
 * Comments are drawn into memory bitmaps and onto small windows, and the pixels are read back and
 * compared with coordinates worked out by hand. Canvas supplies a white bitmap at a chosen DPI for
 * the marker and text tests. The zoom tests use a frame with a child window and a watcher that
 * takes a picture at each sleep of the zoom. Entries of `sleeps` and `shots` made by one zoom run
 * in step: entry 0 is the wait before drawing, and entry n + 1 belongs to step n.
 */
#include <gtest/gtest.h>

#include <vector>

#include "analysis/dpi_font_map.h"
#include "analysis/event_comment_base.h"
#include "platform/win32/gdi.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/tests/plain_window.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_position.h"

// The event comment's drawing, hit-testing and zoom, checked on pixels.

namespace {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF LineGrey = 0xC0C0C0;
constexpr COLORREF MarkerColour = RGB(0, 160, 0);
constexpr ULONG MarkerLine = 0x100000;
// Text appears when this flag and the comment's show-text word are both set; either alone draws
// none.
constexpr ULONG TextOnVazor = 0x80000;
constexpr ULONG Selected = 1u << 24;
// Tells that the draw record's last field holds the row where the line ends. Without it the field
// is ignored and the line runs to the bottom.
constexpr ULONG HeightGiven = 1u << 25;

// The using declaration makes SetShowText callable from the tests.
class PlainComment final : public EventCommentBase {
public:
    explicit PlainComment(const wchar_t* text = L"")
        : EventCommentBase(VSK::String(text), 0, 0, 0, 3, MarkerColour)
    {
    }
    using VazorCommentBase::SetShowText;
};

// A comment as the host holds it: released when the test ends.
struct HeldComment {
    // Not to be copied: each copy would release the same comment.
    explicit HeldComment(const wchar_t* text = L"") : comment(new PlainComment(text)) {}
    ~HeldComment() { comment->Release(); }
    PlainComment* operator->() const { return comment; }
    PlainComment* comment;
};

// A white bitmap on a memory DC of the given DPI.
class Canvas {
public:
    Canvas(int dpi, int width, int height)
    {
        // The DPI needs to be in force just while the DC is created; later drawing on that DC
        // still follows it. It goes back to 96 below so that nothing made afterwards is affected.
        standin::set_monitor_dpi(static_cast<UINT>(dpi));
        const HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
        // compatible with that would have no colours.
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        standin::set_monitor_dpi(96);
        previous = SelectObject(dc, bitmap);
        const RECT all{0, 0, width, height};
        const HBRUSH white = CreateSolidBrush(White);
        FillRect(dc, &all, white);
        DeleteObject(white);
    }
    ~Canvas()
    {
        // The old bitmap is selected back first, as a bitmap cannot be deleted while a DC holds
        // it.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    standin::Image Image() const
    {
        // GDI may still hold drawing calls in a batch; they must be carried out before the pixels
        // are read.
        GdiFlush();
        return standin::bitmap_image(bitmap);
    }

    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

VazorRect MarkerAt(int dpi, VazorPoint position)
{
    Canvas canvas(dpi, 8, 8);
    // The same DC twice means drawing on the screen. The printing test passes two different ones.
    VazorDrawSurface surface{canvas.dc, canvas.dc};
    const VazorCommentDraw draw{&surface, position, 0, 0};
    HeldComment comment;
    VazorRect rect{};
    EXPECT_EQ(comment->GetMarkerRect(&draw, &rect), S_OK);
    return rect;
}

TEST(CommentMarker, TheRectangleGrowsWithTheDpiAboveNinetySix)
{
    // For an event at (x, y) the rectangle is (x - w, y, x + 1 + w, y + 2w + 1). With w = 6 the
    // event (100, 20) gives (94, 20, 107, 33), centred on the event's column and hanging down from
    // it.
    struct Case {
        int dpi;
        VazorRect rect;
    };
    // w = 3 * max(1, dpi / 96) truncated: 3 at 72, 96 and 120 (3.75), 4 at 144, 6 at 192.
    const Case cases[] = {{96, {97, 20, 104, 27}},
                          {192, {94, 20, 107, 33}},
                          {72, {97, 20, 104, 27}},
                          {120, {97, 20, 104, 27}},
                          {144, {96, 20, 105, 29}}};
    for (const Case& c : cases) {
        const VazorRect rect = MarkerAt(c.dpi, {100, 20});
        EXPECT_EQ(rect.left, c.rect.left) << c.dpi;
        EXPECT_EQ(rect.top, c.rect.top) << c.dpi;
        EXPECT_EQ(rect.right, c.rect.right) << c.dpi;
        EXPECT_EQ(rect.bottom, c.rect.bottom) << c.dpi;
    }
}

TEST(CommentMarker, HitTestExcludesTheRightAndBottomEdgesAndWritesTheCodeOnlyWhenAsked)
{
    Canvas canvas(96, 8, 8);
    VazorDrawSurface surface{canvas.dc, canvas.dc};
    const VazorCommentDraw draw{&surface, {100, 20}, 0, 0};
    HeldComment comment;
    // A hit writes 4 and a miss 0, so a remaining 99 would show that nothing was written.
    ULONG code = 99;
    EXPECT_EQ(comment->HitTest(&draw, {97, 20}, 0, &code), S_OK);
    EXPECT_EQ(code, 4u);
    // The last column and row inside (97, 20, 104, 27).
    EXPECT_EQ(comment->HitTest(&draw, {103, 26}, 0, &code), S_OK);
    EXPECT_EQ(comment->HitTest(&draw, {104, 22}, 0, &code), S_FALSE) << "x + 1 + w";
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(comment->HitTest(&draw, {100, 27}, 0, &code), S_FALSE) << "y + 2w + 1";
    EXPECT_EQ(comment->HitTest(&draw, {100, 22}, 0, nullptr), S_OK);
}

// The columns of a row span holding a pixel of `colour`.
std::vector<int> ColumnsWith(const standin::Image& image, COLORREF colour, int top, int bottom)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width; ++x)
        for (int y = top; y < bottom; ++y)
            if (image.color(x, y) == colour) {
                // One match is enough for a column, so each is listed once and in rising order,
                // and a test can compare the whole list.
                columns.push_back(x);
                break;
            }
    return columns;
}

TEST(CommentMarker, AGreyLineDownFromTheEventThenTheDotInTheCommentsColour)
{
    Canvas canvas(96, 60, 80);
    VazorDrawSurface surface{canvas.dc, canvas.dc};
    HeldComment comment;
    VazorCommentDraw draw{&surface, {30, 10}, MarkerLine | HeightGiven, 50};
    ASSERT_EQ(comment->Draw(&draw), S_OK);
    standin::Image image = canvas.Image();
    // At 96 DPI the dot fills (27, 10, 34, 17), which puts its middle at (30, 13).
    EXPECT_EQ(image.color(30, 13), MarkerColour) << "the dot's middle";
    EXPECT_EQ(ColumnsWith(image, LineGrey, 18, 80), std::vector<int>{30})
        << "one screen pixel wide below the dot";
    bool greyAtOrPastHeight = false;
    for (int y = 50; y < 80; ++y) greyAtOrPastHeight |= image.color(30, y) == LineGrey;
    EXPECT_FALSE(greyAtOrPastHeight) << "the line ends at the given height";
    bool greyJustAbove = false;
    // One grey pixel among the six rows above the end is enough, so a line with gaps would pass
    // too.
    for (int y = 44; y < 50; ++y) greyJustAbove |= image.color(30, y) == LineGrey;
    EXPECT_TRUE(greyJustAbove);

    // Without the height flag the line runs to the bottom of the DC's area; selected is black.
    Canvas whole(96, 60, 80);
    // `draw` points to `surface`, so giving it new DCs sends the next drawing to the new canvas.
    surface = {whole.dc, whole.dc};
    // The height of 50 is still in `draw`, but has no effect without its flag.
    draw.flags = MarkerLine | Selected;
    ASSERT_EQ(comment->Draw(&draw), S_OK);
    image = whole.Image();
    EXPECT_EQ(image.color(30, 13), Black);
    bool greyNearBottom = false;
    for (int y = 72; y < 80; ++y) greyNearBottom |= image.color(30, y) == LineGrey;
    EXPECT_TRUE(greyNearBottom);

    // No line flags: only the dot.
    Canvas dotOnly(96, 60, 80);
    surface = {dotOnly.dc, dotOnly.dc};
    draw.flags = 0;
    comment->Draw(&draw);
    EXPECT_TRUE(ColumnsWith(dotOnly.Image(), LineGrey, 0, 80).empty());
}

TEST(CommentMarker, AtTwiceTheDpiTheScreenLineStaysOnePixelAndAPrintedLineIsTwo)
{
    HeldComment comment;
    Canvas screen(192, 80, 100);
    VazorDrawSurface surface{screen.dc, screen.dc};
    VazorCommentDraw draw{&surface, {40, 10}, MarkerLine, 0};
    comment->Draw(&draw);
    // Below the dot (10 .. 23).
    EXPECT_EQ(ColumnsWith(screen.Image(), LineGrey, 30, 100), std::vector<int>{40})
        << "a cosmetic pen is one pixel wide, and does not vanish";

    Canvas printed(192, 80, 100);
    // Supplies nothing but a DC at 96 DPI to compare the printer's with; no pixel of it is read,
    // so it can be tiny.
    Canvas reference(96, 4, 4);
    surface = {printed.dc, reference.dc};
    comment->Draw(&draw);
    EXPECT_EQ(ColumnsWith(printed.Image(), LineGrey, 30, 100).size(), 2u)
        << "max(1, 192 / 96) pixels";
}

TEST(CommentText, EndsTwoPixelsLeftOfTheEventAndSitsOnTheLineAbove)
{
    HeldComment comment(L"HEM");
    // The dot alone, then the dot and the text: the text is what differs.
    const auto drawn = [&](ULONG show, ULONG flags) {
        // Every call gets a fresh canvas, so two drawings differ by nothing but the arguments.
        Canvas canvas(96, 200, 60);
        VazorDrawSurface surface{canvas.dc, canvas.dc};
        // The comment outlives the call and keeps this setting, so it is set anew each time.
        comment->SetShowText(show);
        const VazorCommentDraw draw{&surface, {150, 40}, flags, 0};
        EXPECT_EQ(comment->Draw(&draw), S_OK);
        return canvas.Image();
    };
    const standin::Image dot = drawn(0, 0);
    const standin::Image both = drawn(1, TextOnVazor);
    // Starts outside the image; if no pixel differs it stays at -1 and the assertion after the
    // loop stops the test.
    int right = -1;
    int left = both.width;
    int bottom = -1;
    for (int y = 0; y < both.height; ++y)
        for (int x = 0; x < both.width; ++x)
            if (both.at(x, y) != dot.at(x, y)) {
                // Black text, its edges smoothed into greys.
                const COLORREF c = both.color(x, y);
                EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c))
                    << x << "," << y;
                right = std::max(right, x);
                left = std::min(left, x);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "the text was written";
    // The text's box ends before column 148, so 147 is the last it may touch. The next check
    // allows three columns less, for blank space beside the last letter.
    EXPECT_LE(right, 150 - 2 - 1) << "ends 2 pixels left of the event";
    EXPECT_GE(right, 150 - 2 - 4) << "and not far from it";
    // The event lies in row 40, so the letters may reach down to row 39 and must reach at least
    // row 37.
    EXPECT_LE(bottom, 40 - 1) << "capitals stand on the baseline 1 pixel above";
    EXPECT_GE(bottom, 40 - 3);
    EXPECT_LT(left, 150 - 15) << "three capitals wide";

    EXPECT_EQ(drawn(0, TextOnVazor).pixels, dot.pixels) << "the flag without the show-text word";
    EXPECT_EQ(drawn(1, 0).pixels, dot.pixels) << "the show-text word without the flag";
}

TEST(DPIFontMap, OneEntryPerDpiWithAHeavyAndANormalFontOfTenPoints)
{
    VazorClient::DPIFontMap fonts;
    const VazorClient::DPIFontMap::Entry& at96 = fonts.Lookup(96);
    // The same address shows that the second lookup found the stored entry and made no new fonts.
    EXPECT_EQ(&fonts.Lookup(96), &at96);
    EXPECT_EQ(fonts.Size(), 1u);
    // 10 points at 96 DPI: 13.3 pixels, rounded.
    EXPECT_EQ(at96.heavy->GetObject().lfHeight, -13);
    EXPECT_EQ(at96.heavy->GetObject().lfWeight, 900);
    EXPECT_EQ(at96.normal->GetObject().lfHeight, -13);
    EXPECT_LT(at96.normal->GetObject().lfWeight, 900);
    EXPECT_GE(at96.normalHeight, 13);
    const VazorClient::DPIFontMap::Entry& at192 = fonts.Lookup(192);
    EXPECT_EQ(fonts.Size(), 2u);
    // 10 * 192 / 72 = 26.67 is rounded to 27 and not cut to 26. The minus sign asks for the height
    // of the characters without the internal leading.
    EXPECT_EQ(at192.normal->GetObject().lfHeight, -27);
    // `at96` is read after the second entry was added, so entries must keep their address when the
    // map grows.
    EXPECT_GT(at192.normalHeight, at96.normalHeight);
}

// A sizing frame with a vazor child, painted white, and the sleeps of the zoom recorded.
class ZoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This style includes the sizing border that the zoom looks for among the window's
        // ancestors.
        frame = test_support::plain_window(L"frame", WS_OVERLAPPEDWINDOW);
        MoveWindow(frame, 50, 40, 300, 220, FALSE);
        vazor = test_support::plain_window(L"vazor", WS_CHILD | WS_VISIBLE, frame);
        MoveWindow(vazor, 20, 30, 200, 150, FALSE);
        ShowWindow(frame, SW_SHOWNORMAL);
        // Done after showing, since output to a hidden window is clipped away.
        Whiten(frame);
        // The zoom sleeps while a step is on the screen, so a picture taken here catches the step
        // before it is undone.
        standin::set_sleep_watcher([this](DWORD time) {
            sleeps.push_back(time);
            shots.push_back(standin::window_image(frame));
        });
    }
    void TearDown() override
    {
        // The watcher holds `this` and reads `frame`, so it has to go before either does.
        standin::set_sleep_watcher({});
        // Destroys the child window along with the frame.
        DestroyWindow(frame);
    }

    static void Whiten(HWND window)
    {
        const HDC dc = GetWindowDC(window);
        RECT all{};
        GetWindowRect(window, &all);
        // A window DC has its origin at the window's outer corner, whereas GetWindowRect answers
        // in screen coordinates.
        OffsetRect(&all, -all.left, -all.top);
        const HBRUSH white = CreateSolidBrush(White);
        FillRect(dc, &all, white);
        DeleteObject(white);
        ReleaseDC(window, dc);
        GdiFlush();
    }

    // Where a vazor client point lies in the frame's window coordinates.
    POINT InFrame(POINT point) const
    {
        // Goes by way of screen coordinates, and ends up in those of the frame's pictures, which
        // include its border and caption.
        ClientToScreen(vazor, &point);
        RECT outer{};
        GetWindowRect(frame, &outer);
        return {point.x - outer.left, point.y - outer.top};
    }

    HWND frame = nullptr;
    HWND vazor = nullptr;
    std::vector<DWORD> sleeps;
    std::vector<standin::Image> shots;
};

TEST_F(ZoomTest, TheRectangleStepsFromOneToTheOtherOnTheFramesWindowDcAndIsUndone)
{
    HeldComment comment;
    const standin::Image before = standin::window_image(frame);
    const VazorRect from{10, 10, 110, 90};
    const VazorRect to{60, 40, 70, 50};
    ASSERT_EQ(comment->ZoomRectangle(vazor, &from, &to, 1000), S_OK);
    // One settling wait and ten steps, 0 to 9, each lasting a tenth of the 1000 ms.
    ASSERT_EQ(sleeps.size(), 11u);
    EXPECT_EQ(sleeps[0], 50u) << "a settling wait";
    for (std::size_t i = 1; i < sleeps.size(); ++i) EXPECT_EQ(sleeps[i], 100u);

    // Step 0 is `from`; step 5 is half-way: (35, 25, 90, 70).
    const POINT first = InFrame({10, 50});
    EXPECT_NE(shots[1].color(first.x, first.y), White) << "the left edge of `from`, inverted";
    // At step 5 the left edge is at x = 35, and y = 45 lies between the top at 25 and the bottom
    // at 70.
    const POINT half = InFrame({35, 45});
    EXPECT_NE(shots[6].color(half.x, half.y), White);
    EXPECT_EQ(shots[6].color(first.x, first.y), White) << "step 0 was undone";

    const standin::Image after = standin::window_image(frame);
    EXPECT_EQ(after.pixels, before.pixels) << "every step undone";
}

TEST_F(ZoomTest, AnEllipseGrowingBeyondItsStartIsUndoneEverywhere)
{
    HeldComment comment;
    const standin::Image before = standin::window_image(frame);
    const VazorRect from{90, 70, 100, 80};
    // Larger than the start on every side, so pixels saved under `from` alone would not be enough
    // to restore the last steps.
    const VazorRect to{10, 10, 190, 140};
    ASSERT_EQ(comment->ZoomEllipse(vazor, &from, &to, 100), S_OK);
    // Step 9 reaches (18, 16, 181, 133): its leftmost point lies at the middle height.
    const POINT edge = InFrame({19, 74});
    EXPECT_NE(shots[10].color(edge.x, edge.y), White);
    EXPECT_EQ(standin::window_image(frame).pixels, before.pixels)
        << "the pixels under both ends were saved and put back";
}

TEST_F(ZoomTest, DurationsGiveATenthPerStepAndANegativeOneCountsAsNone)
{
    HeldComment comment;
    const VazorRect from{10, 10, 20, 20};
    struct Case {
        LONG duration;
        DWORD step;
    };
    // The tenth is a whole-number division: 5 gives 0 and 25 gives 2. A negative duration has to
    // become 0, because Sleep takes an unsigned time and would read -100 as more than 49 days.
    for (const Case c : {Case{5, 0}, Case{-1000, 0}, Case{25, 2}}) {
        sleeps.clear();
        ASSERT_EQ(comment->ZoomRectangle(vazor, &from, &from, c.duration), S_OK);
        ASSERT_EQ(sleeps.size(), 11u);
        EXPECT_EQ(sleeps[1], c.step) << c.duration;
    }
}

TEST_F(ZoomTest, NothingIsDrawnWithoutASizingAncestorOrForAHiddenWindow)
{
    HeldComment comment;
    const VazorRect from{10, 10, 50, 50};
    // A popup without a sizing border, so the search upwards from its child finds no frame to draw
    // on.
    const HWND plain = test_support::plain_window(L"plain", WS_POPUP | WS_VISIBLE);
    MoveWindow(plain, 400, 300, 100, 80, FALSE);
    const HWND child = test_support::plain_window(L"child", WS_CHILD | WS_VISIBLE, plain);
    Whiten(plain);
    const standin::Image before = standin::window_image(plain);
    EXPECT_EQ(comment->ZoomRectangle(child, &from, &from, 100), S_FALSE);
    EXPECT_EQ(sleeps, std::vector<DWORD>{50}) << "the ancestor is looked for after the wait";
    EXPECT_EQ(standin::window_image(plain).pixels, before.pixels);
    DestroyWindow(plain);

    sleeps.clear();
    // A hidden window is turned down before the settling wait, unlike the missing ancestor above,
    // so no sleep is recorded.
    ShowWindow(vazor, SW_HIDE);
    EXPECT_EQ(comment->ZoomEllipse(vazor, &from, &from, 100), S_FALSE);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(ZoomTest, LocateZoomsOntoTheMarkerOnlyWhereTheEventCanBeSeen)
{
    HeldComment comment;
    EXPECT_EQ(comment->Locate(vazor, {100, 60}, 100), S_OK);
    ASSERT_EQ(sleeps.size(), 11u);
    // Step 0 is the marker (97, 60, 104, 67) inflated by 50: its left edge at x = 47.
    const POINT left = InFrame({48, 63});
    EXPECT_NE(shots[1].color(left.x, left.y), White);

    // A window over the event point.
    sleeps.clear();
    const HWND cover = test_support::plain_window(L"cover", WS_POPUP | WS_VISIBLE);
    POINT event{100, 60};
    // The cover is a top-level window and is placed in screen coordinates, so the event point has
    // to be converted first.
    ClientToScreen(vazor, &event);
    MoveWindow(cover, event.x - 5, event.y - 5, 10, 10, FALSE);
    EXPECT_EQ(comment->Locate(vazor, {100, 60}, 100), S_FALSE);
    EXPECT_TRUE(sleeps.empty());
    // Removed before the next case, so that the refusal there can come from the minimised frame
    // alone.
    DestroyWindow(cover);

    ShowWindow(frame, SW_MINIMIZE);
    EXPECT_EQ(comment->Locate(frame, {100, 60}, 100), S_FALSE);
    EXPECT_TRUE(sleeps.empty());
}

}  // namespace
