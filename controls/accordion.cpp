#include "controls/accordion.h"

#include <algorithm>
#include <cwchar>

#include "controls/balloon_help.h"
#include "controls/gdiplus_bitmap_resource.h"
#include "controls/paint_scope.h"
#include "foundation/linking_utils.h"
#include "foundation/system_version.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/icons.h"
#include "platform/win32/input.h"
#include "platform/win32/msimg32.h"
#include "platform/win32/system_metrics.h"

namespace VSKControls {
namespace {

constexpr int DoneMarkImage = 6020;
constexpr int ExpanderCollapsedImage = 6021;
constexpr int TipMarkerImage = 6022;
constexpr int ExpanderExpandedImage = 6023;
constexpr int ButtonImage = 6024;
constexpr int ButtonHotImage = 6025;
constexpr int ExpanderCollapsedHotImage = 6026;
constexpr int ExpanderExpandedHotImage = 6027;
constexpr COLORREF DoneTextColor = 0x275B35;
constexpr DWORD HotFadeMilliseconds = 80;
constexpr DWORD TipBalloonOptions = 0x200 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x80000;

std::shared_ptr<Gdiplus::Bitmap> Image(int id) { return LoadPngResourceCopy(id); }

SIZE SizeOf(Gdiplus::Bitmap* image)
{
    if (image == nullptr) return {0, 0};
    return {static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())};
}

// An image's rectangle at x, centred in the header's height.
RECT Placed(Gdiplus::Bitmap* image, int x, const RECT& header)
{
    const SIZE size = SizeOf(image);
    const int y = header.top + (header.bottom - header.top - size.cy) / 2;
    return {x, y, x + size.cx, y + size.cy};
}

void Draw(Gdiplus::Graphics& graphics, Gdiplus::Bitmap* image, const RECT& rect)
{
    if (image != nullptr)
        graphics.DrawImage(image, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top);
}

void Fill(HDC dc, const RECT& rect, COLORREF color)
{
    SetDCBrushColor(dc, color);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

TRIVERTEX Vertex(LONG x, LONG y, COLORREF color)
{
    return {x,
            y,
            static_cast<COLOR16>(GetRValue(color) << 8),
            static_cast<COLOR16>(GetGValue(color) << 8),
            static_cast<COLOR16>(GetBValue(color) << 8),
            0};
}

}  // namespace

Accordion::Accordion() = default;

Accordion::~Accordion()
{
    if (m_headerFont != nullptr) DeleteObject(m_headerFont);
}

HWND Accordion::Create(HWND parent, const RECT& rect, LPCWSTR title, DWORD style, UINT id)
{
    return CWindowImpl::Create(parent, rect, title, style, 0, id);
}

bool Accordion::Animates() const { return VSK::IsWindowsVistaOrLater() && !m_noAnimation; }

LRESULT Accordion::OnCreate(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const auto& create = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
    m_collapsedHeight = m_startHeight = m_targetHeight = m_headerHeight = create.cy;
    m_width = create.cx;
    if (Animates()) VSKLinkingUtils::UxThemeDLL::Instance().BufferedPaintInit();

    LOGFONTW font{};
    SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0);
    if (std::wstring(font.lfFaceName) == L"Segoe UI")
        std::wcscpy(font.lfFaceName, L"Segoe UI Semibold");
    else
        font.lfWeight = 600;
    m_headerFont = CreateFontIndirectW(&font);

    m_expanderCollapsed = Image(ExpanderCollapsedImage);
    m_expanderExpanded = Image(ExpanderExpandedImage);
    m_expanderCollapsedHot = Image(ExpanderCollapsedHotImage);
    m_expanderExpandedHot = Image(ExpanderExpandedHotImage);
    m_buttonImage = Image(ButtonImage);
    m_buttonHotImage = Image(ButtonHotImage);

    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    m_hot = cursor.x >= 0 && cursor.x < create.cx && cursor.y >= 0 && cursor.y < m_headerHeight;
    return 0;
}

LRESULT Accordion::OnNcDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (Animates()) VSKLinkingUtils::UxThemeDLL::Instance().BufferedPaintUnInit();
    m_content = nullptr;
    handled = FALSE;
    return 0;
}

int Accordion::CurrentHeight() const
{
    RECT rect{};
    ::GetWindowRect(m_hWnd, &rect);
    return rect.bottom - rect.top;
}

// An expanded pane without content counts its content as 0 high.
int Accordion::ContentHeight() const
{
    RECT client{};
    if (m_content == nullptr || ::GetClientRect(m_content, &client) == FALSE) return 0;
    return client.bottom - client.top;
}

LRESULT Accordion::Notify(UINT code, HWND* content)
{
    AccordionNotify notify{{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code}, nullptr};
    const LRESULT result = ::SendMessageW(GetParent(), WM_NOTIFY, notify.header.idFrom,
                                          reinterpret_cast<LPARAM>(&notify));
    if (content != nullptr) *content = notify.content;
    return result;
}

void Accordion::StartAnimation()
{
    m_startHeight = CurrentHeight();
    m_startTick = GetTickCount();
    SetTimer(AccordionAnimationTimer, 0);
}

void Accordion::SetExpanded(bool expanded)
{
    if (expanded == m_expanded && (m_content != nullptr) == expanded) return;
    m_expanded = expanded;
    if (expanded) {
        HWND offered = nullptr;
        Notify(AccordionExpanding, &offered);
        if (m_content == nullptr && offered != nullptr) {
            m_content = offered;
            ::SetParent(m_content, m_hWnd);
            RECT client{};
            GetClientRect(&client);
            RECT content{};
            ::GetClientRect(m_content, &content);
            ::SetWindowPos(m_content, nullptr, 0, m_headerHeight, client.right, content.bottom,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
    } else {
        Notify(AccordionCollapsing);
    }
    m_targetHeight = m_collapsedHeight + (expanded ? ContentHeight() : 0);
    StartAnimation();
}

LRESULT Accordion::OnContentResized(UINT, WPARAM, LPARAM, BOOL&)
{
    if (m_expanded) {
        m_targetHeight = m_headerHeight + ContentHeight();
        StartAnimation();
    }
    return 0;
}

LRESULT Accordion::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (wParam != AccordionAnimationTimer) {
        handled = FALSE;
        return 0;
    }
    const DWORD elapsed = GetTickCount() - m_startTick;
    int height = m_targetHeight;
    if (elapsed < AccordionAnimationMilliseconds)
        height = static_cast<int>(m_startHeight + (m_targetHeight - m_startHeight) *
                                                      static_cast<double>(elapsed) /
                                                      AccordionAnimationMilliseconds);
    height = std::max(height, m_collapsedHeight);
    RECT client{};
    GetClientRect(&client);
    SetWindowPos(nullptr, 0, 0, client.right, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (elapsed >= AccordionAnimationMilliseconds) {
        m_startHeight = height;
        KillTimer(AccordionAnimationTimer);
        if (!m_expanded && !m_keepContent && m_content != nullptr) {
            ::DestroyWindow(m_content);
            m_content = nullptr;
        }
        m_state = m_expanded ? AccordionState::expanded : AccordionState::collapsed;
        const bool noAnimation = m_noAnimation;
        m_noAnimation = true;
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        m_noAnimation = noAnimation;
    }
    Notify(AccordionStep);
    return 0;
}

void Accordion::Settle()
{
    KillTimer(AccordionAnimationTimer);
    m_state = m_expanded ? AccordionState::expanded : AccordionState::collapsed;
}

LRESULT Accordion::OnWindowPosChanging(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    const auto& position = *reinterpret_cast<const WINDOWPOS*>(lParam);
    if ((position.flags & SWP_NOSIZE) != 0) return 0;
    if (m_state == AccordionState::collapsed && !m_expanded) m_headerHeight = position.cy;
    if (position.cy != CurrentHeight()) {
        m_startHeight = m_targetHeight = position.cy;
        Settle();
    }
    return 0;
}

LRESULT Accordion::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const int width = LOWORD(lParam);
    if (m_content != nullptr) {
        RECT content{};
        ::GetClientRect(m_content, &content);
        ::SetWindowPos(m_content, nullptr, 0, 0, width, content.bottom,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate();
    if (width != m_width) {
        m_width = width;
        const RECT header = HeaderLayout().header;
        ::InvalidateRect(m_hWnd, &header, TRUE);
    }
    return 0;
}

LRESULT Accordion::OnSetTip(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const auto* title = reinterpret_cast<LPCWSTR>(wParam);
    const auto* text = reinterpret_cast<LPCWSTR>(lParam);
    m_hasTip = title != nullptr && text != nullptr;
    if (m_hasTip) {
        m_tipTitle = title;
        m_tipText = text;
    }
    RepaintHeaderNow();
    return 0;
}

LRESULT Accordion::OnSetDone(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    m_done = wParam != 0;
    RepaintHeaderNow();
    return 0;
}

Gdiplus::Bitmap* Accordion::Marker()
{
    if (m_hasTip) {
        if (!m_tipMarker) m_tipMarker = Image(TipMarkerImage);
        return m_tipMarker.get();
    }
    if (m_done) {
        if (!m_doneMark) m_doneMark = Image(DoneMarkImage);
        return m_doneMark.get();
    }
    return nullptr;
}

Gdiplus::Bitmap* Accordion::Expander()
{
    const bool expanded = m_state != AccordionState::collapsed;
    if (m_hot && m_expanderCollapsedHot && m_expanderExpandedHot)
        return expanded ? m_expanderExpandedHot.get() : m_expanderCollapsedHot.get();
    return expanded ? m_expanderExpanded.get() : m_expanderCollapsed.get();
}

Accordion::Layout Accordion::HeaderLayout()
{
    RECT client{};
    GetClientRect(&client);
    Layout layout{};
    layout.header = {0, 0, client.right, m_headerHeight};
    LOGFONTW font{};
    GetObjectW(m_headerFont, sizeof font, &font);
    const int m = static_cast<int>(0.8 * std::abs(font.lfHeight));

    Gdiplus::Bitmap* expander = Expander();
    const int expanderWidth = SizeOf(expander).cx;
    layout.expander =
        Placed(expander, m_expanderLeft ? m : client.right - expanderWidth - m, layout.header);
    if (m_button && expander != nullptr) {
        Gdiplus::Bitmap* button = m_buttonHot ? m_buttonHotImage.get() : m_buttonImage.get();
        const int right = m_expanderLeft ? client.right - m : layout.expander.left - m;
        layout.button = Placed(button, right - SizeOf(button).cx, layout.header);
    }
    // The marker follows an expander on the left; otherwise it leads the header.
    Gdiplus::Bitmap* marker = Marker();
    layout.marker = Placed(marker, m_expanderLeft ? layout.expander.right + m : 0, layout.header);

    int left = m;
    if (m_expanderLeft) left += expanderWidth + m;
    if (marker != nullptr) left += SizeOf(marker).cx + m;
    // The text ends short of the button and of an expander on the right.
    int right = client.right - m - (layout.button.right - layout.button.left);
    if (!m_expanderLeft) right -= expanderWidth + m;
    layout.text = {left, 0, std::max(left, right), m_headerHeight};
    return layout;
}

RECT Accordion::TipMarkerRect() { return m_hasTip ? HeaderLayout().marker : RECT{}; }

RECT Accordion::ButtonRect() { return HeaderLayout().button; }

void Accordion::PaintBackground(HDC dc, bool)
{
    if ((m_options & 1) == 0) return;
    RECT client{};
    GetClientRect(&client);
    Fill(dc, {0, m_headerHeight, client.right, client.bottom}, 0xBFBFBF);
}

void Accordion::PaintHeader(HDC dc, bool hot)
{
    RECT client{};
    GetClientRect(&client);
    const Layout layout = HeaderLayout();
    if ((m_options & 1) != 0) {
        Fill(dc, client, hot ? 0xFDFDFD : 0xFAFAFA);
    } else {
        Fill(dc, {0, m_headerHeight, client.right, client.bottom}, hot ? 0xB2B2B2 : 0xBFBFBF);
        TRIVERTEX vertices[2] = {
            Vertex(layout.header.left, layout.header.top, hot ? 0xF0F0F0 : 0xEDEDED),
            Vertex(layout.header.right, layout.header.bottom, hot ? 0xE0E0E0 : 0xDEDEDE)};
        GRADIENT_RECT mesh{0, 1};
        GradientFill(dc, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
    }
    Gdiplus::Graphics graphics(dc);
    Draw(graphics, Expander(), layout.expander);
    if (m_button && Expander() != nullptr)
        Draw(graphics, m_buttonHot ? m_buttonHotImage.get() : m_buttonImage.get(), layout.button);
    Draw(graphics, Marker(), layout.marker);
}

void Accordion::PaintText(HDC dc, bool hot)
{
    RECT text = HeaderLayout().text;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_done && !m_hasTip ? DoneTextColor : hot ? HotTextColor() : TextColor());
    const HGDIOBJ previous = SelectObject(dc, m_headerFont);
    wchar_t title[256] = {};
    GetWindowTextW(m_hWnd, title, 256);
    DrawTextW(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    SelectObject(dc, previous);
}

LRESULT Accordion::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    VSK::PaintScope scope(m_hWnd);
    const HDC dc = scope.Dc();
    auto& theme = VSKLinkingUtils::UxThemeDLL::Instance();
    if (Animates() && theme.BufferedPaintRenderAnimation(m_hWnd, dc)) return 0;
    PaintBackground(dc, m_hot);
    if (Animates()) {
        const RECT header = HeaderLayout().header;
        BP_ANIMATIONPARAMS animation{sizeof(BP_ANIMATIONPARAMS), 0, BPAS_LINEAR,
                                     m_hot != m_lastPaintedHot ? HotFadeMilliseconds : 0};
        HDC from = nullptr;
        HDC to = nullptr;
        const HANIMATIONBUFFER buffer = theme.BeginBufferedAnimation(
            m_hWnd, dc, &header, BPBF_COMPATIBLEBITMAP, nullptr, &animation, &from, &to);
        if (buffer != nullptr) {
            if (from != nullptr) {
                PaintHeader(from, m_lastPaintedHot);
                PaintText(from, m_lastPaintedHot);
            }
            if (to != nullptr) {
                PaintHeader(to, m_hot);
                PaintText(to, m_hot);
            }
            theme.EndBufferedAnimation(buffer);
            m_lastPaintedHot = m_hot;
            return 0;
        }
    }
    // Painted directly: the look of now, which is then the look on the screen.
    PaintHeader(dc, m_hot);
    PaintText(dc, m_hot);
    m_lastPaintedHot = m_hot;
    return 0;
}

void Accordion::RepaintHeaderNow()
{
    const RECT header = HeaderLayout().header;
    const bool noAnimation = m_noAnimation;
    m_noAnimation = true;
    RedrawWindow(m_hWnd, &header, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    m_noAnimation = noAnimation;
}

LRESULT Accordion::OnLButtonDblClk(UINT, WPARAM, LPARAM, BOOL&)
{
    m_doubleClick = true;
    return 0;
}

LRESULT Accordion::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (m_doubleClick) {
        m_doubleClick = false;
        return 0;
    }
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const RECT button = ButtonRect();
    if (m_button && PtInRect(&button, point) != FALSE) {
        Notify(AccordionButtonClick);
        return 0;
    }
    if (m_state == AccordionState::collapsed || m_state == AccordionState::collapsing) {
        m_state = AccordionState::expanding;
        SetExpanded(true);
    } else {
        m_state = AccordionState::collapsing;
        SetExpanded(false);
    }
    return 0;
}

LRESULT Accordion::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const Layout layout = HeaderLayout();
    m_hot = PtInRect(&layout.header, point) != FALSE;
    if (m_hot != m_lastPaintedHot) {
        RepaintHeaderNow();
        Notify(AccordionHotChanged);
    }
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    TrackMouseEvent(&track);
    if (m_button) {
        const bool overButton = PtInRect(&layout.button, point) != FALSE;
        if (overButton != m_buttonHot) {
            m_buttonHot = overButton;
            ::InvalidateRect(m_hWnd, &layout.button, TRUE);
        }
    }
    POINT screen = point;
    ClientToScreen(&screen);
    if (m_hasTip) {
        RECT marker = layout.marker;
        ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&marker), 2);
        const bool inside = PtInRect(&marker, screen) != FALSE;
        if (inside && PtInRect(&marker, m_lastMouse) == FALSE && IsRectEmpty(&m_tipRect) != FALSE) {
            m_tipRect = marker;
            auto* balloon = new WTL::CBalloonHelp;
            balloon->SetAnchor(WTL::CBalloonHelp::Anchor((marker.left + marker.right) / 2,
                                                         (marker.top + marker.bottom) / 2));
            balloon->SetFirstWindowRect(marker);
            balloon->SetMouseTolerance(3);
            balloon->SetIconFromResource(IDI_WARNING);
            // A balloon that could not be made is never deleted by itself.
            if (!balloon->Create(m_hWnd, m_tipTitle.c_str(), m_tipText.c_str(), nullptr,
                                 TipBalloonOptions, nullptr, 0, WTL::BalloonDefaultLayout))
                delete balloon;
        } else if (!inside) {
            m_tipRect = {};
        }
    }
    m_lastMouse = screen;
    return 0;
}

LRESULT Accordion::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&)
{
    m_hot = false;
    m_buttonHot = false;
    if (m_lastPaintedHot) {
        RepaintHeaderNow();
        Notify(AccordionLeftHot);
    }
    return 0;
}

}  // namespace VSKControls
