#include <gtest/gtest.h>

#include "platform/win32/gdi.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/tests/message_log.h"
#include "platform/win32/window_position.h"
#include "platform/win32/tests/gdi_test_support.h"

namespace {

using test_support::MessageLog;


// A handler that fills the client area with a colour when asked to paint.
test_support::Handler painter(COLORREF color, int* count = nullptr)
{
    return [=](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) return std::nullopt;
        if (count != nullptr) ++*count;
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        const HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    };
}

TEST(Painting, AnInvalidatedWindowPaintsOnceWithItsBackgroundErasedFirst)
{
    MessageLog log;
    const HWND window = log.create(L"w", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
    int paints = 0;
    log.handle(window, painter(red, &paints));
    standin::pump_messages();
    EXPECT_EQ(paints, 1) << "showing it asked for a paint";
    log.clear();
    RECT part{5, 5, 10, 10};
    InvalidateRect(window, &part, TRUE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.right, 10);
    standin::pump_messages();
    standin::pump_messages();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(log.messages(window, {WM_PAINT, WM_ERASEBKGND}),
              (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    InvalidateRect(window, nullptr, FALSE);
    ValidateRect(window, nullptr);
    standin::pump_messages();
    EXPECT_EQ(paints, 2) << "a validated window has nothing to paint";
}

// The caption's font follows the screen's resolution, so its bar must too: the title's ink,
// capitals with accents and descenders, stays clear of the bar's top and bottom rows.
TEST(Painting, TheCaptionBarHoldsItsTitleAtEveryResolution)
{
    for (const auto& [dpi, height] : {std::pair{96u, 19}, {144u, 29}, {192u, 38}}) {
        standin::set_monitor_dpi(dpi);
        const int caption = GetSystemMetrics(SM_CYCAPTION);
        EXPECT_EQ(caption, height) << dpi;
        MessageLog log;
        const HWND window = log.create(L"\u00c9l\u00e9gy Settings", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                                       400, 200);
        standin::pump_messages();
        const standin::Image image = standin::window_image(window);
        const int frame = GetSystemMetrics(SM_CXDLGFRAME);
        const int top = frame;
        const int bottom = frame + caption - 2;
        const COLORREF bar = image.color(image.width - frame - 1, top);
        auto ink_in_row = [&](int y) {
            for (int x = frame; x < image.width - frame; ++x)
                if (image.color(x, y) != bar) return true;
            return false;
        };
        int first = -1;
        int last = -1;
        for (int y = top; y <= bottom; ++y) {
            if (!ink_in_row(y)) continue;
            if (first < 0) first = y;
            last = y;
        }
        EXPECT_GT(first, top) << dpi << " dpi: the title is cut at the top";
        EXPECT_LT(last, bottom) << dpi << " dpi: the title is cut at the bottom";
        EXPECT_GE(last - first, caption / 2) << dpi << " dpi: the title shows whole";
    }
    standin::set_monitor_dpi(96);
}

TEST(Painting, ChildrenShowOnTheirParentsSurface)
{
    MessageLog log;
    const HWND parent = log.create(L"p", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 40, 30);
    const HWND child = log.create(L"c", WS_CHILD | WS_VISIBLE, 10, 5, 10, 10, parent);
    log.handle(child, painter(red));
    standin::pump_messages();
    const standin::Image image = standin::window_image(parent);
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 30);
    EXPECT_EQ(image.color(0, 0), black) << "the border";
    EXPECT_EQ(image.color(39, 29), black);
    EXPECT_EQ(image.color(1, 1), white) << "the class background";
    EXPECT_EQ(image.color(11, 6), red) << "the child at (10, 5) of the client area";
    EXPECT_EQ(image.color(20, 15), red);
    EXPECT_EQ(image.color(21, 16), white);
    EXPECT_EQ(standin::window_image(child).width, 10);
}

TEST(Painting, AParentWithoutClipChildrenInvalidatesThemToo)
{
    MessageLog log;
    for (const DWORD clip : {0u, static_cast<unsigned>(WS_CLIPCHILDREN)}) {
        const HWND parent = log.create(L"p", WS_POPUP | WS_VISIBLE | clip, 0, 0, 40, 30);
        const HWND child = log.create(L"c", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
        standin::pump_messages();
        log.clear();
        InvalidateRect(parent, nullptr, TRUE);
        standin::pump_messages();
        EXPECT_EQ(log.messages(child, {WM_PAINT}).size(), clip == 0 ? 1u : 0u);
    }
}

// A parent that paints over its children repaints a child's border where it drew: the border
// of a child it covered shows whole again, not only the child's client area.
TEST(Painting, AParentPaintingOverAChildsBorderGivesItBack)
{
    MessageLog log;
    const HWND parent = log.create(L"p", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
    const HWND child = log.create(L"c", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 5, 12, 12, parent);
    log.handle(parent, painter(white));
    log.handle(child, painter(red));
    standin::pump_messages();
    RECT over{0, 0, 40, 10};
    InvalidateRect(parent, &over, TRUE);
    standin::pump_messages();
    const standin::Image image = standin::window_image(parent);
    EXPECT_EQ(image.color(15, 5), black) << "the child's top border, under the area painted";
    EXPECT_EQ(image.color(10, 8), black) << "its left border";
    EXPECT_EQ(image.color(15, 16), black) << "its bottom border, outside the area";
    EXPECT_EQ(image.color(15, 8), red);
}

TEST(Painting, AWindowRegionClipsPaintingAndThePicture)
{
    MessageLog log;
    const HWND window = log.create(L"round", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
    log.handle(window, painter(red));
    SetWindowRgn(window, CreateEllipticRgn(0, 0, 20, 20), TRUE);
    standin::pump_messages();
    const standin::Image image = standin::window_image(window);
    EXPECT_EQ(image.at(0, 0) >> 24, 0u) << "outside the region";
    EXPECT_EQ(image.color(10, 10), red);
    RECT box;
    const HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window, copy), COMPLEXREGION);
    GetRgnBox(copy, &box);
    EXPECT_EQ(box.right, 20);
    DeleteObject(copy);
}

TEST(Painting, ScrollingMovesPixelsAndInvalidatesWhatItUncovers)
{
    MessageLog log;
    const HWND window = log.create(L"scroll", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
    standin::pump_messages();
    const HDC dc = GetDC(window);
    const HBRUSH brush = CreateSolidBrush(red);
    RECT top{0, 0, 20, 5};
    FillRect(dc, &top, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
    RECT uncovered;
    EXPECT_EQ(ScrollWindowEx(window, 0, 8, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE),
              SIMPLEREGION);
    EXPECT_EQ(uncovered.top, 0);
    EXPECT_EQ(uncovered.bottom, 8);
    const standin::Image image = standin::window_image(window);
    EXPECT_EQ(image.color(3, 8), red);
    EXPECT_EQ(image.color(3, 12), red);
    EXPECT_EQ(image.color(3, 13), white);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.bottom, 8);
}

TEST(Painting, ScrollingMovesWhatWaitsToBePaintedWithTheContent)
{
    MessageLog log;
    const HWND window = log.create(L"pending", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
    standin::pump_messages();
    const RECT pending{2, 3, 6, 7};
    InvalidateRect(window, &pending, FALSE);
    ScrollWindowEx(window, 4, 5, nullptr, nullptr, nullptr, nullptr, 0);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.left, 6);
    EXPECT_EQ(update.top, 8);
    EXPECT_EQ(update.right, 10);
    EXPECT_EQ(update.bottom, 12);
    // Moved out of the window, it no longer waits.
    ScrollWindowEx(window, 0, 20, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
}

TEST(Painting, PrintWindowDrawsTheWindowIntoAnyDc)
{
    MessageLog log;
    const HWND window = log.create(L"printed", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 30, 20);
    log.handle(window, [](HWND w, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PRINTCLIENT) return std::nullopt;
        RECT client;
        GetClientRect(w, &client);
        const HBRUSH brush = CreateSolidBrush(red);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        return 0;
    });
    const HDC memory = CreateCompatibleDC(nullptr);
    const HDC screen = GetDC(nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 30, 20);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    ASSERT_TRUE(PrintWindow(window, memory, 0));
    SelectObject(memory, previous);
    DeleteDC(memory);
    const standin::Image image = standin::bitmap_image(bitmap);
    EXPECT_EQ(image.color(0, 0), black);
    EXPECT_EQ(image.color(1, 1), red);
    EXPECT_EQ(image.color(28, 18), red);
    DeleteObject(bitmap);
}

}  // namespace
