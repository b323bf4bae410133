/*
 * Draws event comments on a made-up pressure wave, on a screen and on a printer surface, and
 * catches their two zoom animations halfway, all at 96 and at 192 DPI. Each panel holds the four
 * pictures of one DPI; the page draws the panel titles with GDI, turns the sheet into an image and
 * copies the pictures in pixel by pixel. Positions are kept in units at 96 DPI and scaled on use.
 * The monitor's DPI is shared state: the drawing helpers set it, and it has to be put back to 96
 * after them.
 */
#include "examples/gallery/comment_page.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/event_comment_base.h"
#include "examples/gallery/pages.h"
#include "foundation/shell_dlg_font.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/resource.h"
#include "platform/win32/timers.h"
#include "platform/win32/window.h"
#include "platform/win32/window_class.h"
#include "platform/win32/window_position.h"

namespace gallery {
namespace {

using namespace comment;

constexpr ULONG MarkerLine = 0x100000;
constexpr ULONG TextOnVazor = 0x80000;
constexpr ULONG Selected = 1u << 24;
constexpr ULONG HeightGiven = 1u << 25;
constexpr COLORREF Trace = RGB(0, 0, 140);
// The zooms are caught while their fourth step is shown: the settling wait is sleep 0.
constexpr int CaughtSleep = 4;

class GalleryComment final : public EventCommentBase {
public:
    GalleryComment(const wchar_t* text, COLORREF colour, ULONG showText)
        : EventCommentBase(VSK::String(text), 0, 0, 0, 3, colour)
    {
        SetShowText(showText);
    }
};

// A comment that lives as long as the page needs it.
class Held {
public:
    Held(const wchar_t* text, COLORREF colour, ULONG showText = 0)
        : m_comment(new GalleryComment(text, colour, showText))
    {
    }
    // The comment is given up with Release, not deleted. A copy of the holder would release the
    // same comment again, so copying is ruled out.
    ~Held() { m_comment->Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    GalleryComment* operator->() const { return m_comment; }

private:
    GalleryComment* m_comment;
};

// The division drops the fraction: 5 units at 144 DPI give 7, and 8 at 192 give 16. The DPI is
// made signed first, or a negative value would turn into a huge unsigned one.
int Scaled(int value, unsigned dpi) { return static_cast<int>(value * static_cast<int>(dpi) / 96); }

// Two beats across the strip: TraceTop at their peaks, 60 units lower between them.
int PixelTraceY(int x, unsigned dpi)
{
    // The phase runs through 4 pi over the strip, which is two periods. At x = 0 the cosine is 1
    // and nothing is added; at a quarter of the width it is -1 and 30 * 2 = 60 units are added.
    const double phase = 4.0 * 3.14159265358979 * x / Scaled(StripWidth, dpi);
    return Scaled(TraceTop, dpi) + static_cast<int>(Scaled(30, dpi) * (1.0 - std::cos(phase)));
}

// A white bitmap on a memory DC of a DPI.
class Surface {
public:
    Surface(unsigned dpi, int width, int height)
    {
        // Set before the screen DC is fetched, so that the memory DC and bitmap are made at this
        // DPI. It stays set after the constructor, and the callers put it back.
        standin::set_monitor_dpi(dpi);
        const HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        // Made to match the screen and not the memory DC, which starts with a monochrome bitmap
        // and would give another one.
        m_bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        m_previous = SelectObject(m_dc, m_bitmap);
        const RECT all{0, 0, width, height};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Surface()
    {
        // A bitmap still selected in a DC cannot be deleted, so the old one goes back first.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return m_dc; }
    standin::Image image() const
    {
        // GDI may hold drawing calls back in a batch; they must be carried out before the bitmap
        // is read.
        GdiFlush();
        return standin::bitmap_image(m_bitmap);
    }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
};

// A pressure-like wave across the strip.
void DrawWave(HDC dc, unsigned dpi)
{
    const HPEN pen = CreatePen(PS_SOLID, Scaled(1, dpi), Trace);
    const HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, 0, TraceY(0, dpi), nullptr);
    // This x already counts device pixels, hence PixelTraceY; TraceY would scale it a second time.
    for (int x = 1; x < Scaled(StripWidth, dpi); ++x) LineTo(dc, x, PixelTraceY(x, dpi));
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// Three event comments on the wave: one showing its text, a selected one, a dot alone.
standin::Image Strip(unsigned dpi, bool printed)
{
    Surface strip(dpi, Scaled(StripWidth, dpi), Scaled(StripHeight, dpi));
    const Surface printer(dpi, 1, 1);
    DrawWave(strip.dc(), dpi);
    // The drawing lands on the strip in both cases. For the printed picture the second DC is a
    // separate one of a single pixel, so the two DCs differ as they do not on the screen.
    VazorDrawSurface surface{strip.dc(), printed ? printer.dc() : strip.dc()};
    const LONG height = Scaled(LineHeight, dpi);
    const struct {
        int x;
        ULONG flags;
        const wchar_t* text;
        COLORREF colour;
    } events[] = {
        {TextEventX, MarkerLine | TextOnVazor | HeightGiven, L"End-systole", RGB(0, 160, 0)},
        {SelectedEventX, MarkerLine | Selected | HeightGiven, L"", RGB(0, 160, 0)},
        {DotEventX, 0, L"", RGB(230, 120, 0)},
    };
    for (const auto& event : events) {
        const Held comment(event.text, event.colour, 1);
        const VazorCommentDraw draw{
            &surface, {Scaled(event.x, dpi), TraceY(event.x, dpi)}, event.flags, height};
        comment->Draw(&draw);
    }
    standin::set_monitor_dpi(96);
    return strip.image();
}

ATOM ZoomWindowClass()
{
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = L"GalleryVazor";
        return RegisterClassExW(&windowClass);
    }();
    return registered;
}

// A sizing frame holding a vazor with one event comment, caught while a zoom shows its fourth
// step: the locating ellipse onto the marker, or a rectangle from the vazor's inside onto it.
standin::Image ZoomShot(unsigned dpi, bool ellipse)
{
    standin::set_monitor_dpi(dpi);
    RECT outer{0, 0, Scaled(ZoomClientWidth, dpi), Scaled(ZoomClientHeight, dpi)};
    // Grows the rectangle by the frame and title around the wanted client area. Its left and top
    // become negative, so the window's size is right - left and bottom - top.
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const HWND frame =
        CreateWindowExW(0, MAKEINTRESOURCEW(ZoomWindowClass()), ellipse ? L"Locate" : L"Zoom",
                        WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, outer.right - outer.left,
                        outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    const HWND vazor =
        CreateWindowExW(0, MAKEINTRESOURCEW(ZoomWindowClass()), L"", WS_CHILD | WS_VISIBLE, 0, 0,
                        Scaled(ZoomClientWidth, dpi), Scaled(ZoomClientHeight, dpi), frame, nullptr,
                        nullptr, nullptr);
    standin::pump_messages();

    const Held comment(L"", RGB(0, 160, 0));
    const VazorPoint event{Scaled(ZoomEventX, dpi), Scaled(ZoomEventY, dpi)};
    const HDC dc = GetDC(vazor);
    VazorDrawSurface surface{dc, dc};
    const VazorCommentDraw draw{&surface, event, MarkerLine | HeightGiven,
                                Scaled(ZoomClientHeight, dpi)};
    // The comment is drawn once before the zoom, so that the caught picture shows the marker the
    // zoom leads to; the same draw data then gives the marker's rectangle.
    comment->Draw(&draw);
    VazorRect marker{};
    comment->GetMarkerRect(&draw, &marker);
    ReleaseDC(vazor, dc);
    GdiFlush();

    standin::Image caught;
    int sleeps = 0;
    standin::set_sleep_watcher([&](DWORD) {
        // The count starts at 0, so the test holds on the fifth sleep: sleep 0 is the settling
        // wait and sleeps 1 to 4 show the first four steps. With fewer sleeps the caught image
        // would stay empty.
        if (sleeps++ == CaughtSleep) caught = standin::window_image(frame);
    });
    if (ellipse) {
        comment->Locate(vazor, event, 100);
    } else {
        const int inset = Scaled(8, dpi);
        const VazorRect inside{inset, inset, Scaled(ZoomClientWidth, dpi) - inset,
                               Scaled(ZoomClientHeight, dpi) - inset};
        comment->ZoomRectangle(vazor, &inside, &marker, 100);
    }
    // The watcher refers to local variables, so it is removed before they go out of scope.
    standin::set_sleep_watcher({});
    DestroyWindow(frame);
    standin::set_monitor_dpi(96);
    return caught;
}

void Paste(standin::Image& page, const standin::Image& part, int left, int top)
{
    // What would lie beyond the page's right or bottom edge is cut off; left and top must not be
    // negative. On a page 800 wide, pixel (3, 1) of a part at left 10 and top 2 goes to index (2 +
    // 1) * 800 + 10 + 3 = 2413.
    for (int y = 0; y < part.height && top + y < page.height; ++y)
        for (int x = 0; x < part.width && left + x < page.width; ++x)
            page.pixels[static_cast<std::size_t>(top + y) * page.width + left + x] = part.at(x, y);
}

struct Panel {
    unsigned dpi;
    standin::Image screen;
    standin::Image printed;
    standin::Image ellipse;
    standin::Image rectangle;

    int Width() const
    {
        // The gap of 8 units between the two zooms must match the one CommentPage pastes them
        // with, or the panels would overlap or drift apart.
        return std::max(screen.width, ellipse.width + Scaled(8, dpi) + rectangle.width);
    }
    int Height() const { return Scaled(ZoomTop, dpi) + std::max(ellipse.height, rectangle.height); }
};

Panel MakePanel(unsigned dpi)
{
    return {dpi, Strip(dpi, false), Strip(dpi, true), ZoomShot(dpi, true), ZoomShot(dpi, false)};
}

}  // namespace

namespace comment {

// Takes x in units at 96 DPI but returns device pixels.
int TraceY(int x, unsigned dpi) { return PixelTraceY(Scaled(x, dpi), dpi); }

}  // namespace comment

standin::Image CommentPage(const PageOptions&)
{
    // The page's own DPI option is not used: both resolutions are shown side by side. The panels
    // are made first because their sizes give the sheet's.
    const Panel panels[] = {MakePanel(96), MakePanel(192)};
    const int width = Margin * 3 + panels[0].Width() + panels[1].Width();
    const int height = Margin * 2 + TitleHeight + std::max(panels[0].Height(), panels[1].Height());

    const Surface sheet(96, width, height);
    const std::unique_ptr<OWL::TFont> bold = VSK::CreateShellDlgFontFromPoints(10, true);
    const HGDIOBJ previous = SelectObject(sheet.dc(), bold->GetHandle());
    SetBkMode(sheet.dc(), TRANSPARENT);
    int left = Margin;
    for (const Panel& panel : panels) {
        const std::wstring title = std::to_wstring(panel.dpi) + L" DPI";
        TextOutW(sheet.dc(), left, Margin, title.c_str(), static_cast<int>(title.size()));
        left += panel.Width() + Margin;
    }
    // The old font goes back before the bold one is deleted at the end of the function.
    SelectObject(sheet.dc(), previous);
    // The titles must be drawn by now: what follows works on this image, and later GDI drawing on
    // the sheet would not reach it.
    standin::Image page = sheet.image();
    standin::set_monitor_dpi(96);

    // Starts over and takes the same steps as the titles did, so that each panel lies below its
    // own title.
    left = Margin;
    const int top = Margin + TitleHeight;
    for (const Panel& panel : panels) {
        Paste(page, panel.screen, left, top);
        Paste(page, panel.printed, left, top + Scaled(PrintedTop, panel.dpi));
        Paste(page, panel.ellipse, left, top + Scaled(ZoomTop, panel.dpi));
        Paste(page, panel.rectangle, left + panel.ellipse.width + Scaled(8, panel.dpi),
              top + Scaled(ZoomTop, panel.dpi));
        left += panel.Width() + Margin;
    }
    return page;
}

}  // namespace gallery
