#include "platform/win32/nonclient_painting.h"

#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/scroll_bars.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window_tree.h"

namespace win32_detail {
namespace {

void fill(HDC dc, const RECT& rect, int color) { FillRect(dc, &rect, GetSysColorBrush(color)); }

// A one-pixel edge: `top_left` along the top and left sides, `bottom_right` along the others.
void edge(HDC dc, RECT& rect, int top_left, int bottom_right)
{
    fill(dc, {rect.left, rect.top, rect.right - 1, rect.top + 1}, top_left);
    fill(dc, {rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, top_left);
    fill(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottom_right);
    fill(dc, {rect.right - 1, rect.top, rect.right, rect.bottom - 1}, bottom_right);
    InflateRect(&rect, -1, -1);
}

}  // namespace

void paint_nonclient(HWND handle, HDC dc)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return;
    const DWORD style = window->style;
    const DWORD ex_style = window->ex_style;
    RECT rect{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
    if ((style & (WS_THICKFRAME | WS_DLGFRAME)) != 0 || (ex_style & WS_EX_DLGMODALFRAME) != 0) {
        edge(dc, rect, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        edge(dc, rect, COLOR_3DHILIGHT, COLOR_3DSHADOW);
        const int frame = (style & WS_THICKFRAME) != 0 ? GetSystemMetrics(SM_CXFRAME)
                                                       : GetSystemMetrics(SM_CXDLGFRAME);
        for (int i = 2; i < frame; ++i) edge(dc, rect, COLOR_3DFACE, COLOR_3DFACE);
    } else if ((style & WS_BORDER) != 0) {
        edge(dc, rect, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const int height = (ex_style & WS_EX_TOOLWINDOW) != 0 ? GetSystemMetrics(SM_CYSMCAPTION)
                                                              : GetSystemMetrics(SM_CYCAPTION);
        const bool active = GetActiveWindow() == handle;
        RECT caption{rect.left, rect.top, rect.right, rect.top + height - 1};
        fill(dc, caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        fill(dc, {rect.left, caption.bottom, rect.right, caption.bottom + 1}, COLOR_3DFACE);
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        const HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
        const HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT text = caption;
        text.left += 3;
        DrawTextW(dc, window->text.c_str(), -1, &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, previous);
        DeleteObject(font);
        rect.top += height;
    }
    if ((ex_style & WS_EX_CLIENTEDGE) != 0) {
        edge(dc, rect, COLOR_3DSHADOW, COLOR_3DHILIGHT);
        edge(dc, rect, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    if ((ex_style & WS_EX_STATICEDGE) != 0) edge(dc, rect, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    paint_window_scroll_bars(*window, dc);
}

}  // namespace win32_detail
