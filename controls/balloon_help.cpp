#include "controls/balloon_help.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "controls/paint_scope.h"
#include "foundation/system_version.h"
#include "foundation/window_dpi.h"
#include "foundation/xvsk.h"
#include "platform/win32/frame_drawing.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/icons.h"
#include "platform/win32/monitors.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_metrics.h"

namespace WTL {
namespace {

using namespace VSKLinkingUtils;

constexpr DWORD TitleFormat = DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX;
constexpr DWORD ContentFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
constexpr UINT FadeMilliseconds = 200;
constexpr int TitleLength = 255;

bool ThemedOnVista() { return IsAppThemed() && VSK::IsWindowsVistaOrLater(); }

bool FadesTooltips()
{
    BOOL animation = FALSE;
    BOOL fade = FALSE;
    SystemParametersInfoW(SPI_GETTOOLTIPANIMATION, 0, &animation, 0);
    SystemParametersInfoW(SPI_GETTOOLTIPFADE, 0, &fade, 0);
    return animation != FALSE && fade != FALSE;
}

COLORREF Translated(OLE_COLOR colour)
{
    COLORREF result = 0;
    OleTranslateColor(colour, nullptr, &result);
    return result;
}

// The window DC, released when the scope ends.
class WindowDc {
public:
    explicit WindowDc(HWND window) : m_window(window), m_dc(GetWindowDC(window)) {}
    ~WindowDc() { ReleaseDC(m_window, m_dc); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    operator HDC() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

}  // namespace

CBalloonHelp::Anchor::Anchor(HWND handle)
{
    RECT rect{};
    if (::IsWindow(handle) == FALSE || ::GetWindowRect(handle, &rect) == FALSE) return;
    x = rect.left + (rect.right - rect.left) / 2;
    y = rect.top + (rect.bottom - rect.top) / 2;
}

POINT CBalloonHelp::Anchor::Point() const
{
    RECT rect{};
    if (window != nullptr && ::GetWindowRect(window, &rect) != FALSE)
        return {rect.left + offsetX, rect.top + offsetY};
    return {x, y};
}

CBalloonHelp::CBalloonHelp()
    : m_foreground(0x80000000 | COLOR_INFOTEXT), m_background(0x80000000 | COLOR_INFOBK)
{
    const auto [dpiX, dpiY] = VSK::GetWindowDpi(nullptr);
    const BalloonMetrics metrics = BalloonMetricsForDpi(dpiX, dpiY);
    m_margin = metrics.margin;
    m_stemHeight = metrics.stemHeight;
}

CBalloonHelp::~CBalloonHelp()
{
    // An owner that deletes a shown balloon takes its window with it.
    if (IsWindow()) {
        m_options &= ~BalloonDeleteOnClose;
        DestroyWindow();
    }
    if (m_imageList != nullptr) ImageList_Destroy(m_imageList);
    if (m_region != nullptr) DeleteObject(m_region);
    if (m_titleFont != nullptr) DeleteObject(m_titleFont);
    if (m_contentFont != nullptr) DeleteObject(m_contentFont);
}

bool CBalloonHelp::Create(HWND parent, LPCWSTR title, LPCWSTR content, const POINT* anchor,
                          DWORD options, LPCWSTR url, UINT timeout, DWORD layoutFlags)
{
    m_content = content != nullptr ? content : L"";
    m_options = options;
    m_layout = layoutFlags;
    m_url = url != nullptr ? url : L"";
    m_timeout = timeout;
    if (anchor != nullptr) m_anchor = Anchor(anchor->x, anchor->y);
    MakeFonts();
    if (m_hWnd == nullptr) {
        const DWORD exStyle =
            WS_EX_TOOLWINDOW | ((options & BalloonTopmost) != 0 ? WS_EX_TOPMOST : 0);
        if (CWindowImpl::Create(parent, RECT{}, title, WS_POPUP, exStyle) == nullptr) return false;
    } else {
        SetWindowText(title);
    }
    m_tooltipTheme = std::make_unique<ThemeData>(m_hWnd, L"TOOLTIP");
    m_textStyleTheme = std::make_unique<ThemeData>(m_hWnd, L"TEXTSTYLE");
    Reposition();
    GetCursorPos(&m_mouseAtCreation);
    SetCapture(m_hWnd);
    if (m_timeout != 0) SetTimer(BalloonTimeoutTimer, m_timeout);
    if ((m_options & BalloonNoShow) == 0) {
        Show();
        UpdateWindow();
    }
    return true;
}

void CBalloonHelp::MakeFonts()
{
    if (m_contentFont != nullptr) return;
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    m_contentFont = CreateFontIndirectW(&font);
    font.lfWeight = FW_BOLD;
    m_titleFont = CreateFontIndirectW(&font);
}

void CBalloonHelp::ReplaceImageList(HIMAGELIST list)
{
    if (m_imageList != nullptr) ImageList_Destroy(m_imageList);
    m_imageList = list;
    Reposition();
}

void CBalloonHelp::SetIcon(HICON icon)
{
    const HIMAGELIST list = ImageList_Create(
        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), ILC_COLOR24 | ILC_MASK, 1, 1);
    ImageList_ReplaceIcon(list, -1, icon);
    ReplaceImageList(list);
}

void CBalloonHelp::SetIconFromResource(LPCWSTR name)
{
    const auto icon = static_cast<HICON>(LoadImageW(nullptr, name, IMAGE_ICON, 16, 16, LR_SHARED));
    if (icon == nullptr) return;
    const COLORREF background = Background();
    const auto [dpiX, dpiY] = VSK::GetWindowDpi(m_hWnd);
    const int width = 16 * dpiX / 96;
    const int height = 16 * dpiY / 96;

    const HDC screen = GetDC(nullptr);
    const HDC large = CreateCompatibleDC(screen);
    const HBITMAP largeBitmap = CreateCompatibleBitmap(screen, 32, 32);
    const HGDIOBJ previousLarge = SelectObject(large, largeBitmap);
    const RECT whole{0, 0, 32, 32};
    const HBRUSH brush = CreateSolidBrush(background);
    FillRect(large, &whole, brush);
    DeleteObject(brush);
    DrawIconEx(large, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);

    const HDC small = CreateCompatibleDC(screen);
    const HBITMAP smallBitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ previousSmall = SelectObject(small, smallBitmap);
    SetStretchBltMode(small, HALFTONE);
    StretchBlt(small, 0, 0, width, height, large, 0, 0, 32, 32, SRCCOPY);
    SelectObject(small, previousSmall);
    SelectObject(large, previousLarge);
    DeleteDC(small);
    DeleteDC(large);
    DeleteObject(largeBitmap);
    ReleaseDC(nullptr, screen);

    SetIconBitmap(smallBitmap, background);
    DeleteObject(smallBitmap);
}

void CBalloonHelp::SetIconBitmap(HBITMAP bitmap, COLORREF mask)
{
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    const HIMAGELIST list =
        ImageList_Create(info.bmWidth, info.bmHeight, ILC_COLOR24 | ILC_MASK, 1, 1);
    ImageList_AddMasked(list, bitmap, mask);
    ReplaceImageList(list);
}

void CBalloonHelp::SetIconBitmaps(HBITMAP colour, HBITMAP mask)
{
    BITMAP info{};
    GetObjectW(colour, sizeof info, &info);
    const HIMAGELIST list =
        ImageList_Create(info.bmWidth, info.bmHeight, ILC_COLOR24 | ILC_MASK, 1, 1);
    ImageList_Add(list, colour, mask);
    ReplaceImageList(list);
}

void CBalloonHelp::SetLink(const std::wstring& text, std::function<void()> callback)
{
    m_linkText = text;
    m_linkCallback = std::move(callback);
    Reposition();
}

const RECT& CBalloonHelp::ScreenRect()
{
    if (IsRectEmpty(&m_screenRect) != FALSE) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromPoint(m_anchor.Point(), MONITOR_DEFAULTTONEAREST), &info);
        m_screenRect = info.rcWork;
    }
    return m_screenRect;
}

COLORREF CBalloonHelp::Foreground() const { return Translated(m_foreground); }

COLORREF CBalloonHelp::Background() const { return Translated(m_background); }

SIZE CBalloonHelp::TitleRow(HDC dc, bool draw)
{
    RECT client{};
    GetClientRect(&client);
    RECT title = client;
    SIZE row{0, 0};

    if (m_imageList != nullptr) {
        int width = 0;
        int height = 0;
        ImageList_GetIconSize(m_imageList, &width, &height);
        int x = 0;
        if ((m_layout & BalloonIconRight) != 0) {
            x = client.right - width;
            title.right -= m_margin + width;
        } else if ((m_layout & BalloonTitleBesideIcon) != 0) {
            title.left += m_margin + width;
        }
        row.cx += width;
        row.cy = std::max<LONG>(row.cy, height);
        if (draw) {
            ImageList_SetBkColor(m_imageList, Background());
            const int dpiY = VSK::GetWindowDpi(m_hWnd).second;
            ImageList_Draw(m_imageList, 0, dc, x, 2 * dpiY / 96, ILD_NORMAL);
        }
    }

    if ((m_options & BalloonCloseButton) != 0) {
        if (IsAppThemed()) {
            try {
                m_closeSize = m_tooltipTheme->GetPartSize(dc, TooltipClosePart, 1, ThemeSizeDraw);
            } catch (const XVSK&) {
            }
        }
        row.cx += m_closeSize.cx;
        row.cy = std::max(row.cy, m_closeSize.cy);
        RECT box{0, 0, m_closeSize.cx, m_closeSize.cy};
        if ((m_layout & BalloonCloseLeft) != 0) {
            OffsetRect(&box, title.left, 0);
            title.left += m_margin + m_closeSize.cx;
        } else if ((m_layout & BalloonCloseRight) != 0) {
            OffsetRect(&box, title.right - m_closeSize.cx, 0);
            title.right -= m_closeSize.cx + m_margin;
        }
        if (draw) DrawCloseButton(*m_tooltipTheme, dc, box, 1);
    }

    wchar_t text[TitleLength] = {};
    GetWindowTextW(m_hWnd, text, TitleLength);
    if (text[0] != L'\0') {
        const HGDIOBJ previous = SelectObject(dc, m_titleFont);
        if (m_imageList != nullptr || (m_options & BalloonCloseButton) != 0) row.cx += m_margin;
        DWORD format = TitleFormat;
        if ((m_layout & BalloonTitleCentre) != 0) format |= DT_CENTER;
        if ((m_layout & BalloonTitleRight) != 0) format |= DT_RIGHT;
        RECT measured = title;
        MeasureText(*m_tooltipTheme, dc, TooltipBalloonTitlePart, 0, text, format | DT_CALCRECT,
                    measured);
        if (draw) DrawText(*m_tooltipTheme, dc, TooltipBalloonTitlePart, 0, text, format, title);
        row.cx += measured.right - measured.left;
        row.cy = std::max(row.cy, measured.bottom - measured.top);
        SelectObject(dc, previous);
    }
    return row;
}

SIZE CBalloonHelp::ContentBlock(HDC dc, int top, bool draw)
{
    if (m_content.empty() && m_linkText.empty()) {
        m_linkRect = {};
        return {0, 0};
    }
    const RECT& screen = ScreenRect();
    const LONG screenWidth = screen.right - screen.left;
    const LONG width = screenWidth - screenWidth / 2;
    DWORD format = ContentFormat;
    if ((m_layout & BalloonContentCentre) != 0) format |= DT_CENTER;
    if ((m_layout & BalloonContentRight) != 0) format |= DT_RIGHT;
    const HGDIOBJ previous = SelectObject(dc, m_contentFont);

    SIZE block{0, 0};
    if (!m_content.empty()) {
        RECT measured{0, top, width, top};
        MeasureText(*m_tooltipTheme, dc, TooltipBalloonPart, 1, m_content.c_str(),
                    format | DT_CALCRECT, measured);
        block = {measured.right - measured.left, measured.bottom - measured.top};
        if (draw) {
            RECT client{};
            GetClientRect(&client);
            RECT area{client.left, top, client.right, top + block.cy};
            DrawText(*m_tooltipTheme, dc, TooltipBalloonPart, 1, m_content.c_str(), format, area);
        }
    }
    if (!m_linkText.empty()) {
        // Half a margin between the content and the link below it.
        const int y = top + block.cy + (block.cy > 0 ? m_margin / 2 : 0);
        RECT link{0, y, width, y};
        MeasureLink(*m_textStyleTheme, dc, m_linkText.c_str(), format, link);
        m_linkRect = link;
        if (draw) DrawLink(*m_textStyleTheme, dc, m_linkText.c_str(), format, link);
        block.cx = std::max(block.cx, m_linkRect.right - m_linkRect.left);
        block.cy = m_linkRect.bottom - top;
    } else {
        m_linkRect = {};
    }
    SelectObject(dc, previous);
    return block;
}

SIZE CBalloonHelp::GetContentSize()
{
    const HDC dc = GetDC(m_hWnd);
    const SIZE title = TitleRow(dc, false);
    const SIZE content = ContentBlock(dc, m_margin + title.cy, false);
    ReleaseDC(m_hWnd, dc);
    return {std::max(title.cx, content.cx), title.cy + m_margin + content.cy};
}

void CBalloonHelp::Reposition()
{
    if (m_hWnd == nullptr) return;
    m_screenRect = {};
    const SIZE content = GetContentSize();
    const BalloonPlacement placed =
        PlaceBalloon(content, m_anchor.Point(), ScreenRect(), {m_margin, m_stemHeight},
                     (m_options & BalloonMoveWholeStem) != 0);
    m_quadrant = placed.quadrant;
    const RECT& window = placed.window;
    MoveWindow(window.left, window.top, window.right - window.left, window.bottom - window.top);
    if (IsRectEmpty(&m_firstWindowRect) != FALSE) m_firstWindowRect = window;

    BalloonShape shape;
    shape.window = {0, 0, window.right - window.left, window.bottom - window.top};
    shape.body = placed.body;
    std::copy(std::begin(placed.stem), std::end(placed.stem), shape.stem);
    shape.stemHeight = m_stemHeight;
    shape.quadrant = m_quadrant;
    shape.margin = m_margin;
    HRGN region = nullptr;
    {
        const WindowDc dc(m_hWnd);
        region = BalloonRegion(*m_tooltipTheme, dc, shape, m_geometry);
    }
    if (m_region == nullptr || EqualRgn(region, m_region) == FALSE) {
        if (m_region == nullptr) m_region = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(m_region, region, nullptr, RGN_COPY);
        SetWindowRgn(m_hWnd, region, TRUE);
    } else {
        DeleteObject(region);
    }
    UpdateWindow();
}

void CBalloonHelp::Show()
{
    if ((m_options & BalloonNoFadeIn) == 0 && FadesTooltips() &&
        AnimateWindow(m_hWnd, FadeMilliseconds, AW_BLEND) != FALSE)
        return;
    ShowWindow(SW_SHOWNA);
}

void CBalloonHelp::Hide()
{
    if (m_hWnd == nullptr) return;
    if ((m_options & BalloonNoFadeOut) != 0 || !FadesTooltips() ||
        AnimateWindow(m_hWnd, FadeMilliseconds, AW_BLEND | AW_HIDE) == FALSE)
        ShowWindow(SW_HIDE);
    PostMessage(WM_CLOSE);
}

bool CBalloonHelp::HitTestKeepAlive(POINT point)
{
    if ((m_options & BalloonKeepAliveFirstRect) != 0)
        return IsRectEmpty(&m_firstWindowRect) == FALSE &&
               PtInRect(&m_firstWindowRect, point) != FALSE;
    if ((m_options & BalloonKeepAliveStretched) != 0) {
        RECT area{};
        GetWindowRect(&area);
        InflateRect(&area, m_mouseTolerance, m_mouseTolerance);
        area.top = std::min(area.top, m_mouseAtCreation.y);
        area.bottom = std::max(area.bottom, m_mouseAtCreation.y + 1);
        return PtInRect(&area, point) != FALSE;
    }
    return std::abs(point.x - m_mouseAtCreation.x) <= m_mouseTolerance &&
           std::abs(point.y - m_mouseAtCreation.y) <= m_mouseTolerance;
}

void CBalloonHelp::PaintClient(HDC dc, bool background, bool content)
{
    RECT client{};
    GetClientRect(&client);
    if (background && !ThemedOnVista()) {
        const HBRUSH brush = CreateSolidBrush(Background());
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    }
    if (!content) return;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Foreground());
    const SIZE title = TitleRow(dc, true);
    ContentBlock(dc, m_margin + title.cy, true);
}

void CBalloonHelp::PaintNonClient(HDC dc)
{
    DrawBalloonFrame(*m_tooltipTheme, dc, TooltipBalloonPart, 1, m_geometry,
                     {m_hWnd, m_foreground, m_background, true});
    if ((m_options & BalloonShadow) == 0) return;
    const COLORREF fore = Foreground();
    const COLORREF back = Background();
    const auto light = [](int b) { return 170 + b / 3; };
    const auto blend = [](int f, int b) { return f / 3 + 2 * (b / 3); };
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(m_hWnd, region) != ERROR) {
        const HBRUSH lightBrush = CreateSolidBrush(
            RGB(light(GetRValue(back)), light(GetGValue(back)), light(GetBValue(back))));
        const HBRUSH blendBrush = CreateSolidBrush(RGB(blend(GetRValue(fore), GetRValue(back)),
                                                       blend(GetGValue(fore), GetGValue(back)),
                                                       blend(GetBValue(fore), GetBValue(back))));
        OffsetRgn(region, 1, 1);
        FrameRgn(dc, region, lightBrush, 2, 2);
        OffsetRgn(region, -1, -1);
        FrameRgn(dc, region, blendBrush, 2, 2);
        DeleteObject(lightBrush);
        DeleteObject(blendBrush);
    }
    DeleteObject(region);
}

LRESULT CBalloonHelp::OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    std::optional<VSK::PaintScope> scope;
    const HDC dc = wParam != 0 ? reinterpret_cast<HDC>(wParam) : scope.emplace(m_hWnd).Dc();
    if (ThemedOnVista()) {
        PaintClient(dc, true, true);
        return 0;
    }
    // Classic painting goes through a copy of the clip box.
    RECT clip{};
    GetClipBox(dc, &clip);
    const int width = clip.right - clip.left;
    const int height = clip.bottom - clip.top;
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    SetWindowOrgEx(memory, clip.left, clip.top, nullptr);
    PaintClient(memory, true, true);
    BitBlt(dc, clip.left, clip.top, width, height, memory, clip.left, clip.top, SRCCOPY);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return 0;
}

LRESULT CBalloonHelp::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    const WindowDc dc(m_hWnd);
    PaintNonClient(dc);
    return 0;
}

LRESULT CBalloonHelp::OnNcCalcSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto& rect = *reinterpret_cast<RECT*>(lParam);
    InflateRect(&rect, -m_margin, -m_margin);
    if (m_quadrant == 0 || m_quadrant == 1)
        rect.top += m_stemHeight;
    else
        rect.bottom -= m_stemHeight;
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
    return 0;
}

LRESULT CBalloonHelp::OnPrint(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const auto dc = reinterpret_cast<HDC>(wParam);
    if ((lParam & PRF_NONCLIENT) != 0) {
        RECT window{};
        GetWindowRect(&window);
        POINT client{0, 0};
        ClientToScreen(&client);
        const int saved = SaveDC(dc);
        OffsetViewportOrgEx(dc, window.left - client.x, window.top - client.y, nullptr);
        PaintNonClient(dc);
        RestoreDC(dc, saved);
    }
    if ((lParam & PRF_CLIENT) != 0)
        PaintClient(dc, true, true);
    else if ((lParam & PRF_ERASEBKGND) != 0)
        PaintClient(dc, true, false);
    return 0;
}

RECT CBalloonHelp::CloseButtonBox() const
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    return {client.right - m_closeSize.cx, 0, client.right, m_closeSize.cy};
}

void CBalloonHelp::DrawCloseButtonState(UINT state)
{
    RECT box = CloseButtonBox();
    const HDC dc = GetDC(m_hWnd);
    DrawFrameControl(dc, &box, DFC_CAPTION, DFCS_CAPTIONCLOSE | state);
    ReleaseDC(m_hWnd, dc);
}

void CBalloonHelp::MouseMovedTo(POINT point)
{
    POINT screen = point;
    ClientToScreen(&screen);
    if ((m_options & BalloonCloseOnMouseLeave) != 0 && !HitTestKeepAlive(screen)) Hide();
    if ((m_options & BalloonCloseButton) != 0) {
        const RECT box = CloseButtonBox();
        UINT state = DFCS_FLAT;
        if (PtInRect(&box, point) != FALSE) {
            state = DFCS_HOT | (m_closeState & DFCS_PUSHED);
            SetTimer(BalloonHoverTimer, 100);
        }
        if (state != m_closeState) {
            m_closeState = state;
            DrawCloseButtonState(state);
        }
    }
    if ((m_options & BalloonClickableLink) != 0 && !m_linkText.empty())
        ::SetCursor(
            LoadCursorW(nullptr, PtInRect(&m_linkRect, point) != FALSE ? IDC_HAND : IDC_ARROW));
}

LRESULT CBalloonHelp::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    MouseMovedTo({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
}

LRESULT CBalloonHelp::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if ((m_options & BalloonCloseOnClick) != 0) Hide();
    const RECT box = CloseButtonBox();
    if ((m_options & BalloonCloseButton) != 0 && PtInRect(&box, point) != FALSE) {
        m_closeState |= DFCS_PUSHED;
        SetCapture(m_hWnd);
        DrawCloseButtonState(m_closeState);
    }
    if ((m_options & BalloonClickableLink) != 0 && PtInRect(&m_linkRect, point) != FALSE)
        SetCapture(m_hWnd);
    return 0;
}

LRESULT CBalloonHelp::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if ((m_closeState & DFCS_PUSHED) != 0) {
        ReleaseCapture();
        m_closeState &= ~DFCS_PUSHED;
        const RECT box = CloseButtonBox();
        if (PtInRect(&box, point) != FALSE) Hide();
    } else if ((m_options & BalloonClickableLink) != 0 && !m_linkText.empty()) {
        ReleaseCapture();
        if (PtInRect(&m_linkRect, point) != FALSE) {
            Hide();
            if (m_linkCallback) m_linkCallback();
        }
    } else if (!m_url.empty()) {
        Hide();
        ShellExecuteW(nullptr, nullptr, m_url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    return 0;
}

LRESULT CBalloonHelp::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (wParam == BalloonHoverTimer) {
        KillTimer(BalloonHoverTimer);
        POINT point{};
        GetCursorPos(&point);
        ScreenToClient(&point);
        MouseMovedTo(point);
    } else if (wParam == BalloonTimeoutTimer) {
        KillTimer(BalloonTimeoutTimer);
        Hide();
    } else {
        handled = FALSE;
    }
    return 0;
}

LRESULT CBalloonHelp::OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL&)
{
    if ((m_options & BalloonCloseButton) != 0) {
        m_closeState = 0;
        DrawCloseButtonState(DFCS_FLAT);
    }
    return 0;
}

LRESULT CBalloonHelp::OnActivateApp(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if (wParam == FALSE && (m_options & BalloonCloseOnDeactivate) != 0) Hide();
    return 0;
}

LRESULT CBalloonHelp::OnThemeChanged(UINT, WPARAM, LPARAM, BOOL&)
{
    for (ThemeData* theme : {m_tooltipTheme.get(), m_textStyleTheme.get()}) {
        if (theme == nullptr) continue;
        try {
            theme->Close();
        } catch (const XVSK&) {
        }
        try {
            if (ThemedOnVista()) theme->GetTheme();
        } catch (const XVSK&) {
        }
    }
    return 0;
}

LRESULT CBalloonHelp::OnDestroy(UINT, WPARAM, LPARAM, BOOL&)
{
    if (GetCapture() == m_hWnd) ReleaseCapture();
    return 0;
}

void CBalloonHelp::OnFinalMessage(HWND)
{
    if ((m_options & BalloonDeleteOnClose) != 0) delete this;
}

}  // namespace WTL
