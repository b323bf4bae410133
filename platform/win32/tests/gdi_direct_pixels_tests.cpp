/*
 * Draws the same lines and pixels twice for each pairing of target and DC state, once through
 * cairo alone and once with direct writing allowed, and compares the images and SetPixel's
 * answers. draw() makes one such run on a fresh Surface and also counts the direct line drawings.
 * The states table says whether that count should rise, so a fast path that quietly stops being
 * used fails as well. The switch for direct writing and the counter are shared by the whole
 * program, so draw() turns direct writing back on and works with differences. A printer DC is
 * tested apart, as it must stay with cairo.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/painting.h"
#include "platform/win32/printing.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/tests/plain_window.h"
#include "platform/win32/tests/scratch_folder.h"
#include "platform/win32/window_position.h"

// Pixels and cosmetic lines may be written straight into an image surface; whatever the DC's
// state, the result must be the very pixels that cairo draws.

namespace {

// The coordinates in draw_lines are chosen for this size: 23 and 15 are the last column and row,
// and larger ones leave the surface. Changing the size means choosing them again.
constexpr int width = 24;
constexpr int height = 16;

enum class Target {
    bitmap,
    bottom_up_dib,
    top_down_dib,
    monochrome_bitmap,
    monochrome_dib,
    window
};

const char* name_of(Target target)
{
    switch (target) {
    case Target::bitmap: return "compatible bitmap";
    case Target::bottom_up_dib: return "bottom-up DIB";
    case Target::top_down_dib: return "top-down DIB";
    case Target::monochrome_bitmap: return "monochrome bitmap";
    case Target::monochrome_dib: return "1-bit DIB";
    case Target::window: return "child window";
    }
    return "";
}

// A DC on the target, white, and what it shows once drawn.
class Surface {
public:
    // A window target leaves m_bitmap and m_previous null, and a bitmap target leaves both windows
    // null; the destructor and image() tell the two apart by m_window.
    explicit Surface(Target target) : m_target(target)
    {
        if (target == Target::window) {
            // A child away from its parent's origin, partly covered by a later sibling.
            m_parent = test_support::plain_window(L"parent", WS_POPUP | WS_VISIBLE);
            m_window = test_support::plain_window(L"child", WS_CHILD | WS_VISIBLE, m_parent);
            MoveWindow(m_window, 7, 5, width, height, FALSE);
            const HWND cover =
                test_support::plain_window(L"cover", WS_CHILD | WS_VISIBLE, m_parent);
            // The child spans x 7 to 30 and y 5 to 20 in its parent, and this sibling starts at
            // 25, 17. It overlaps the child's last six columns and four rows, where pixels (23,
            // 15) and (20, 13) of draw_pixels fall.
            MoveWindow(cover, 7 + width - 6, 5 + height - 4, 20, 20, FALSE);
            m_dc = GetDC(m_window);
            // Whitens the target without regard to the DC's brush, so both runs start from equal
            // pixels.
            PatBlt(m_dc, 0, 0, width, height, WHITENESS);
            return;
        }
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = make_bitmap();
        m_previous = SelectObject(m_dc, m_bitmap);
        PatBlt(m_dc, 0, 0, width, height, WHITENESS);
    }
    ~Surface()
    {
        // The DC goes back before its window is destroyed, and destroying the parent takes the
        // child and the covering sibling with it.
        if (m_window != nullptr) {
            ReleaseDC(m_window, m_dc);
            DestroyWindow(m_parent);
            return;
        }
        // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
        // first.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return m_dc; }
    // For a window the parent's image is taken, so a pixel that strays outside the child or onto
    // its sibling shows up as a difference.
    standin::Image image() const
    {
        return m_window != nullptr ? standin::window_image(m_parent)
                                   : standin::bitmap_image(m_bitmap);
    }

private:
    HBITMAP make_bitmap()
    {
        if (m_target == Target::bitmap) {
            // A new memory DC holds a monochrome bitmap, and one made compatible with it would be
            // monochrome too. The screen's DC gives the colour format.
            const HDC screen = GetDC(nullptr);
            const HBITMAP made = CreateCompatibleBitmap(screen, width, height);
            ReleaseDC(nullptr, screen);
            return made;
        }
        if (m_target == Target::monochrome_bitmap)
            return CreateBitmap(width, height, 1, 1, nullptr);
        // BITMAPINFO has room for one colour, but the 1-bit DIB needs two, so the header is
        // followed by a table of its own.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[2];
        } info{};
        const bool monochrome = m_target == Target::monochrome_dib;
        // A negative height stores the top row first; a positive one stores the bottom row first.
        info.header = {sizeof(BITMAPINFOHEADER), width,
                       m_target == Target::top_down_dib ? -height : height, 1,
                       static_cast<WORD>(monochrome ? 1 : 32), BI_RGB, 0, 0, 0, 0, 0};
        // Entry 0 stays zero, which is black, and entry 1 becomes white. The 32-bit DIBs have no
        // use for the table.
        info.colors[1] = {255, 255, 255, 0};
        void* bits = nullptr;
        return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                &bits, nullptr, 0);
    }

    Target m_target;
    HWND m_parent = nullptr;
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

struct State {
    const char* name;
    std::function<HPEN(HDC)> setup;  // answers the pen to select (null: leave the DC's)
    bool lines_direct;               // whether the lines take the direct path
};

HPEN no_pen(HDC) { return nullptr; }

// Lines are expected to go direct when a thin pen's result does not depend on what lies below:
// plain copying, black or white. Modes that mix with the old pixels, wide and null pens, R2_NOP
// and an empty clip are expected not to count.
const std::vector<State>& states()
{
    static const std::vector<State> table = {
        {"defaults", no_pen, true},
        {"coloured pen", [](HDC) { return CreatePen(PS_SOLID, 1, RGB(200, 30, 90)); }, true},
        {"rectangular clip",
         [](HDC dc) {
             IntersectClipRect(dc, 3, 2, 17, 11);
             return no_pen(dc);
         },
         true},
        {"clip of two rectangles",
         [](HDC dc) {
             // The second rectangle reaches x 30, past the surface's 24 columns, so the clip alone
             // does not keep a line inside the image.
             const HRGN a = CreateRectRgn(0, 0, 9, 7);
             const HRGN b = CreateRectRgn(12, 5, 30, 14);
             CombineRgn(a, a, b, RGN_OR);
             // The DC takes a copy of the region, so both regions can be deleted at once.
             SelectClipRgn(dc, a);
             DeleteObject(a);
             DeleteObject(b);
             return no_pen(dc);
         },
         true},
        {"empty clip",
         [](HDC dc) {
             IntersectClipRect(dc, 5, 5, 5, 5);
             return no_pen(dc);
         },
         false},
        {"window and viewport origins",
         [](HDC dc) {
             // A logical point lands at x + 2 + 4 and y - 1 + 3. The clip is set after the origins
             // and is converted through them, so 0, 0, 15, 12 becomes 6, 2, 21, 14 on the device.
             SetWindowOrgEx(dc, -2, 1, nullptr);
             SetViewportOrgEx(dc, 4, 3, nullptr);
             IntersectClipRect(dc, 0, 0, 15, 12);
             return no_pen(dc);
         },
         true},
        {"scaled mapping",
         [](HDC dc) {
             // The mode must come first, as the extents are ignored in fixed mappings. Then x
             // grows by 1.5 and y by -1.2 from row 15: (10, 10) lands at (15, 3).
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 10, 10, nullptr);
             SetViewportExtEx(dc, 15, -12, nullptr);
             SetViewportOrgEx(dc, 0, height - 1, nullptr);
             return no_pen(dc);
         },
         true},
        {"R2_MERGEPEN",
         [](HDC dc) {
             SetROP2(dc, R2_MERGEPEN);
             return CreatePen(PS_SOLID, 0, RGB(10, 200, 30));
         },
         false},
        {"R2_BLACK with a dashed pen on an opaque background",
         [](HDC dc) {
             // Neither the red pen nor the blue gaps should show: this mode turns both black.
             SetROP2(dc, R2_BLACK);
             SetBkColor(dc, RGB(0, 0, 255));
             return CreatePen(PS_DASH, 1, RGB(255, 0, 0));
         },
         true},
        {"R2_WHITE",
         [](HDC dc) {
             SetROP2(dc, R2_WHITE);
             return CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
         },
         true},
        {"R2_XORPEN",
         [](HDC dc) {
             SetROP2(dc, R2_XORPEN);
             return CreatePen(PS_SOLID, 1, RGB(90, 0, 255));
         },
         false},
        {"R2_NOT",
         [](HDC dc) {
             SetROP2(dc, R2_NOT);
             return no_pen(dc);
         },
         false},
        {"R2_MASKPEN",
         [](HDC dc) {
             SetROP2(dc, R2_MASKPEN);
             return CreatePen(PS_SOLID, 1, RGB(90, 180, 255));
         },
         false},
        {"R2_NOP",
         [](HDC dc) {
             SetROP2(dc, R2_NOP);
             return no_pen(dc);
         },
         false},
        {"dotted pen, opaque gaps",
         [](HDC dc) {
             // The background mode is opaque by default, so the gaps are painted in this colour.
             SetBkColor(dc, RGB(0, 160, 0));
             return CreatePen(PS_DOT, 1, RGB(255, 0, 0));
         },
         true},
        {"dash-dot-dot pen, transparent gaps",
         [](HDC dc) {
             // The gaps now leave the old pixels alone, so a direct writer has to skip them.
             SetBkMode(dc, TRANSPARENT);
             return CreatePen(PS_DASHDOTDOT, 1, RGB(255, 0, 0));
         },
         true},
        {"alternate pen",
         [](HDC) {
             const LOGBRUSH brush{BS_SOLID, RGB(0, 0, 200), 0};
             return ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
         },
         true},
        {"DC pen",
         [](HDC dc) {
             SetDCPenColor(dc, RGB(140, 70, 20));
             return static_cast<HPEN>(GetStockObject(DC_PEN));
         },
         true},
        {"wide pen", [](HDC) { return CreatePen(PS_SOLID, 3, RGB(0, 0, 255)); }, false},
        {"null pen", [](HDC) { return static_cast<HPEN>(GetStockObject(NULL_PEN)); }, false},
    };
    return table;
}

// Lines that cross the edges, leave the surface, run on a pattern from segment to segment and
// close on themselves.
void draw_lines(HDC dc)
{
    MoveToEx(dc, -5, -3, nullptr);
    LineTo(dc, 30, 20);
    // The line crosses 66536 rows while moving one column, and its ends lie far outside the
    // surface. It tests that clipping keeps the slope and the dash position; the second LineTo has
    // no length.
    MoveToEx(dc, 2, -1000, nullptr);
    LineTo(dc, 3, 1 << 16);
    LineTo(dc, 3, 1 << 16);
    const POINT zigzag[] = {{1, 14}, {6, 9}, {11, 14}, {16, 2}, {23, 2}, {23, 15}, {40, 15}};
    Polyline(dc, zigzag, static_cast<int>(std::size(zigzag)));
    // Polygon would otherwise fill the triangle with the DC's white brush and wipe out lines
    // beneath it.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    const POINT triangle[] = {{4, 4}, {20, 6}, {9, 12}};
    Polygon(dc, triangle, 3);
    const POINT pieces[] = {{0, 15}, {23, 0}, {12, -4}, {12, 40}};
    // Splits the four points into two separate lines, with no stroke from (23, 0) to (12, -4).
    const DWORD counts[] = {2, 2};
    PolyPolyline(dc, pieces, counts, 2);
}

// Pixels on and off the surface, at the integer limits, in colours a monochrome device
// rounds either way and with a palette flag set. Answers what SetPixel answered.
std::vector<COLORREF> draw_pixels(HDC dc)
{
    struct Pixel {
        int x, y;
        COLORREF color;
    };
    // The greys 128 and 127 lie on either side of the middle. The points just outside, such as
    // (24, 3) and (3, 16), catch bounds that are off by one, and the integer limits catch overflow
    // when an origin is added.
    static constexpr Pixel pixels[] = {
        {0, 0, RGB(255, 0, 0)},           {width - 1, height - 1, RGB(0, 0, 255)},
        {5, 7, RGB(128, 128, 128)},       {6, 7, RGB(127, 128, 128)},
        {8, 3, 0x02000000 | RGB(9, 8, 7)}, {width, 3, RGB(0, 0, 0)},
        {-1, 3, RGB(0, 0, 0)},            {3, -1, RGB(0, 0, 0)},
        {3, height, RGB(0, 0, 0)},        {INT_MAX, 0, RGB(0, 0, 0)},
        {INT_MIN, 5, RGB(0, 0, 0)},       {0, INT_MAX, RGB(0, 0, 0)},
        {20, 13, RGB(0, 90, 0)},          {14, 8, RGB(250, 250, 0)},
    };
    std::vector<COLORREF> answers;
    // SetPixel answers the colour really set, which a monochrome target rounds, or CLR_INVALID for
    // a point outside the clip.
    for (const Pixel& p : pixels) answers.push_back(SetPixel(dc, p.x, p.y, p.color));
    return answers;
}

struct Drawing {
    standin::Image image;
    std::vector<COLORREF> answers;
    long direct_line_drawings;
};

Drawing draw(Target target, const State& state, bool direct)
{
    standin::set_direct_pixels(direct);
    Surface surface(target);
    const HDC dc = surface.dc();
    const HPEN pen = state.setup(dc);
    const HGDIOBJ previous = pen != nullptr ? SelectObject(dc, pen) : nullptr;
    // Read after the surface and state are set up, so that earlier drawing is not counted.
    const long before = standin::direct_pixel_drawings();
    draw_lines(dc);
    // Taken before draw_pixels, whose own direct writes would otherwise hide that the lines went
    // through cairo.
    const long lines = standin::direct_pixel_drawings() - before;
    std::vector<COLORREF> answers = draw_pixels(dc);
    Drawing drawing{surface.image(), std::move(answers), lines};
    // Putting the old pen back returns the state's pen, which may be deleted once it is no longer
    // selected. A stock pen is unharmed by this.
    if (previous != nullptr) DeleteObject(SelectObject(dc, previous));
    standin::set_direct_pixels(true);
    return drawing;
}

TEST(GdiDirectPixels, DrawTheVeryPixelsCairoDraws)
{
    const Target targets[] = {Target::bitmap,           Target::bottom_up_dib,
                              Target::top_down_dib,     Target::monochrome_bitmap,
                              Target::monochrome_dib,   Target::window};
    for (const Target target : targets) {
        for (const State& state : states()) {
            SCOPED_TRACE(std::string(name_of(target)) + ", " + state.name);
            const Drawing general = draw(target, state, false);
            const Drawing direct = draw(target, state, true);
            // Were this not 0, the reference image would itself hold direct drawing and the
            // comparison would prove little.
            EXPECT_EQ(general.direct_line_drawings, 0);
            EXPECT_EQ(direct.direct_line_drawings > 0, state.lines_direct);
            EXPECT_EQ(direct.answers, general.answers);
            // The sizes must agree before the loop, which uses one image's bounds to read both.
            ASSERT_EQ(direct.image.width, general.image.width);
            ASSERT_EQ(direct.image.height, general.image.height);
            // The first differing pixel ends the test, with its place and the target and state
            // from the trace, instead of a report for each later one.
            for (int y = 0; y < general.image.height; ++y)
                for (int x = 0; x < general.image.width; ++x)
                    ASSERT_EQ(direct.image.at(x, y), general.image.at(x, y))
                        << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(GdiDirectPixels, APrinterDcDrawsThroughCairo)
{
    // The printer's surface is a document scaled to points, not pixels in memory.
    win32_test::ScratchFolder folder;
    const std::string path = (folder.path() / "printed.pdf").string();
    // Turns each byte into one wide character, which keeps the path intact as long as it is ASCII.
    const std::wstring output(path.begin(), path.end());
    const HDC printer = CreateDCW(L"WINSPOOL", L"Kymora PDF", nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    const DOCINFOW info{sizeof(DOCINFOW), L"pixels", output.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(printer, &info), 0);
    ASSERT_GT(StartPage(printer), 0);
    // One pixel and one line follow, and neither may raise the count.
    const long before = standin::direct_pixel_drawings();
    EXPECT_EQ(SetPixel(printer, 10, 10, RGB(255, 0, 0)), RGB(255, 0, 0));
    MoveToEx(printer, 0, 0, nullptr);
    LineTo(printer, 100, 50);
    EXPECT_EQ(standin::direct_pixel_drawings(), before);
    EXPECT_GT(EndPage(printer), 0);
    EXPECT_GT(EndDoc(printer), 0);
    DeleteDC(printer);
}

}  // namespace
