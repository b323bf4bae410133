#include "controls/bmp_txt_button.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "controls/ux_theme_ui_face.h"
#include "foundation/linking_utils.h"
#include "foundation/module_instance.h"
#include "foundation/system_version.h"
#include "foundation/window_dpi.h"
#include "platform/owl/ui_parts.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/cursor.h"
#include "platform/win32/input.h"
#include "platform/win32/msimg32.h"
#include "platform/win32/system_colors.h"

namespace VSKControls {
namespace {

constexpr POINT TooltipOffset{-3, 19};
constexpr DWORD AddedStyle = 0x0E;
constexpr int PushButtonPart = 1;

VSKLinkingUtils::UxThemeDLL& UxTheme() { return VSKLinkingUtils::UxThemeDLL::Instance(); }

// The glyph at the window's resolution: the resource's pixels are for 96 dpi. Stretched pixel
// for pixel, never blended, so that the key colour of its corner stays the only transparent one.
OWL::TBitmap* GlyphAtDpi(std::unique_ptr<OWL::TBitmap> glyph, int dpi)
{
    const int width = MulDiv(glyph->Width(), dpi, 96);
    const int height = MulDiv(glyph->Height(), dpi, 96);
    if (dpi == 96 || width <= 0 || height <= 0) return glyph.release();
    auto scaled = std::make_unique<OWL::TBitmap>(nullptr, width, height);
    const HDC source = CreateCompatibleDC(nullptr);
    const HDC target = CreateCompatibleDC(nullptr);
    const HGDIOBJ previousSource = SelectObject(source, glyph->GetHandle());
    const HGDIOBJ previousTarget = SelectObject(target, scaled->GetHandle());
    SetStretchBltMode(target, COLORONCOLOR);
    StretchBlt(target, 0, 0, width, height, source, 0, 0, glyph->Width(), glyph->Height(), SRCCOPY);
    SelectObject(target, previousTarget);
    SelectObject(source, previousSource);
    DeleteDC(target);
    DeleteDC(source);
    return scaled.release();
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TBmpTxtButton, OWL::TGlyphButton)
EV_WM_MOUSEMOVE,
EV_WM_LBUTTONDOWN,
EV_WM_LBUTTONUP,
EV_WM_KEYUP,
EV_WM_KEYDOWN,
EV_WM_LBUTTONDBLCLK,
EV_WM_MOUSELEAVE,
EV_WM_TIMER,
EV_WM_THEMECHANGED,
EV_WM_RBUTTONDOWN,
EV_WM_MBUTTONDOWN,
EV_WM_CANCELMODE,
EV_WM_KILLFOCUS,
EV_WM_ENABLE,
END_RESPONSE_TABLE;
// clang-format on

TBmpTxtButton::TBmpTxtButton(OWL::TWindow* parent, int id, const wchar_t* text, int, int, int,
                             int, const VSK::String& tooltip, bool isDefault, OWL::TModule* module)
    : OWL::TGlyphButton(parent, id, text, 0, 0, 0, 0, 16, isDefault, module),
      m_tooltipText(tooltip)
{
}

TBmpTxtButton::TBmpTxtButton(OWL::TWindow* parent, int resourceId, const VSK::String& tooltip,
                             OWL::TModule* module)
    : OWL::TGlyphButton(parent, resourceId, 16, module), m_tooltipText(tooltip)
{
}

TBmpTxtButton::~TBmpTxtButton()
{
    m_popup.reset();
    CloseTheme();
}

std::unique_ptr<TBmpTxtButton> TBmpTxtButton::HelpButton(OWL::TWindow* parent, int id)
{
    static const VSK::String tooltip =
        VSK::String::ConstructFromResource(VSK::ModuleInstance(), HelpTooltip, true);
    auto button = std::make_unique<TBmpTxtButton>(parent, id, L"", 0, 0, 0, 0, tooltip);
    button->SetBitmap(HelpGlyph);
    return button;
}

void TBmpTxtButton::SetBitmap(int resourceId)
{
    const HINSTANCE instance =
        GetModule() != nullptr ? GetModule()->GetInstance() : VSK::ModuleInstance();
    SetGlyph(GlyphAtDpi(std::make_unique<OWL::TBtnBitmap>(instance, MAKEINTRESOURCEW(static_cast<WORD>(resourceId))),
                        VSK::GetWindowDpi(GetHandle()).second));
    if (GetHandle() != nullptr) Invalidate();
}

void TBmpTxtButton::OpenTheme()
{
    if (VSK::IsWindowsXPOrLater()) m_theme = UxTheme().OpenThemeData(GetHandle(), m_themeClass);
    m_classic = m_theme == nullptr;
}

void TBmpTxtButton::CloseTheme()
{
    if (m_theme == nullptr) return;
    UxTheme().CloseThemeData(m_theme);
    m_theme = nullptr;
}

bool TBmpTxtButton::IsToolbarLook() const { return std::wstring(m_themeClass) == L"TOOLBAR"; }

bool TBmpTxtButton::Inside(const POINT& point) const
{
    const RECT client = GetClientRect();
    return PtInRect(&client, point) != FALSE;
}

void TBmpTxtButton::SetupWindow()
{
    OpenTheme();
    m_hot = m_clicked = m_keyboardFocus = m_tracking = m_tooltipShown = false;
    m_hoverTime = 0;
    ModifyStyle(0, AddedStyle);
    OWL::TGlyphButton::SetupWindow();
}

void TBmpTxtButton::DropTooltip()
{
    KillTimer(TooltipTimer);
    m_popup.reset();
    // The next tip gets its whole life.
    m_hoverTime = 0;
}

void TBmpTxtButton::HideTooltip()
{
    DropTooltip();
    m_tooltipShown = false;
}

void TBmpTxtButton::EvMouseMove(UINT keys, const POINT& point)
{
    if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetHandle(), 0};
        TrackMouseEvent(&track);
        m_tracking = true;
    }
    if (!m_tooltipShown && !m_tooltipText.IsEmpty()) {
        if (m_clicked) {
            OWL::TGlyphButton::EvMouseMove(keys, point);
            return;
        }
        SetTimer(TooltipTimer, TooltipDelay);
    }
    if (m_clicked) {
        OWL::TGlyphButton::EvMouseMove(keys, point);
        return;
    }
    const bool inside = Inside(point);
    if (!m_classic || IsToolbarLook()) {
        if (inside && !m_hot) {
            m_hot = true;
            EvSetFocus(nullptr);
            Invalidate();
        } else if (!inside && m_hot) {
            LeaveHot();
        }
        return;
    }
    if (inside) {
        m_hot = true;
    } else if (m_hot) {
        m_hot = false;
        if (IsSet(biPushed)) SendMessage(BM_SETSTATE, FALSE);
    }
}

void TBmpTxtButton::LeaveHot()
{
    m_hot = false;
    if (m_toggleMode == 0 && IsSet(biPushed)) SendMessage(BM_SETSTATE, FALSE);
    LoseFocus();
    Invalidate();
}

void TBmpTxtButton::LoseFocus()
{
    Set(biFocus, false);
    if (IsSet(biPushed)) {
        if (::GetCapture() == GetHandle()) ReleaseCapture();
        if (m_toggleMode == 0) Set(biPushed, false);
    }
    Invalidate();
}

void TBmpTxtButton::EvKillFocus(HWND) { LoseFocus(); }

void TBmpTxtButton::EvLButtonDown(UINT keys, const POINT& point)
{
    OWL::TGlyphButton::EvLButtonDown(keys, point);
    SetCapture();
    if (!m_tooltipText.IsEmpty() && m_tooltipShown) HideTooltip();
    m_hot = true;
    Invalidate();
}

void TBmpTxtButton::EvLButtonUp(UINT, const POINT& point)
{
    if (::GetCapture() == GetHandle()) {
        if (m_toggleMode == 0 || m_toggleState == 1) SendMessage(BM_SETSTATE, FALSE);
        if (m_toggleMode != 0) m_toggleState = m_toggleState == 0 ? 1 : 0;
        if (Inside(point))
            ::SendMessageW(::GetParent(GetHandle()), WM_COMMAND,
                           MAKEWPARAM(static_cast<WORD>(GetId()), BN_CLICKED),
                           reinterpret_cast<LPARAM>(GetHandle()));
    }
    ReleaseCapture();
    m_clicked = true;
    Invalidate();
}

void TBmpTxtButton::EvLButtonDblClk(UINT keys, const POINT& point) { EvLButtonUp(keys, point); }

void TBmpTxtButton::EvKeyDown(UINT key, UINT repeat, UINT flags)
{
    OWL::TGlyphButton::EvKeyDown(key, repeat, flags);
    if (!m_tooltipText.IsEmpty()) DropTooltip();
    Invalidate();
}

void TBmpTxtButton::EvKeyUp(UINT key, UINT repeat, UINT flags)
{
    OWL::TGlyphButton::EvKeyUp(key, repeat, flags);
    if (key == VK_TAB) {
        m_keyboardFocus = true;
        Set(biDefault, false);
    }
    Invalidate();
}

void TBmpTxtButton::EvRButtonDown(UINT, const POINT&)
{
    DefaultProcessing();
    if (!m_tooltipText.IsEmpty()) DropTooltip();
}

void TBmpTxtButton::EvMButtonDown(UINT, const POINT&)
{
    DefaultProcessing();
    if (!m_tooltipText.IsEmpty()) DropTooltip();
}

void TBmpTxtButton::EvCancelMode()
{
    if (::GetCapture() == GetHandle()) ReleaseCapture();
    if (m_toggleMode == 0) Set(biPushed, false);
    Invalidate();
}

void TBmpTxtButton::EvEnable(bool enabled)
{
    if (!enabled) {
        if (::GetCapture() == GetHandle()) ReleaseCapture();
        if (m_toggleMode == 0) Set(biPushed, false);
        Invalidate();
    }
    Set(biDisabled, !enabled);
    Invalidate();
}

void TBmpTxtButton::EvMouseLeave()
{
    if (!m_tooltipText.IsEmpty()) HideTooltip();
    if (m_hot) LeaveHot();
    m_tracking = false;
    m_clicked = false;
}

void TBmpTxtButton::EvTimer(UINT id)
{
    if (id != TooltipTimer) {
        DefaultProcessing();
        return;
    }
    if ((m_toggleMode == 0 && IsSet(biPushed)) || m_clicked) {
        DropTooltip();
        return;
    }
    if (m_tooltipText.IsEmpty()) return;
    m_hoverTime += static_cast<int>(TooltipDelay);
    if (m_hoverTime < static_cast<int>(TooltipDelay)) return;
    if (m_hoverTime > m_tooltipLifetime) {
        DropTooltip();
        return;
    }
    if (m_tooltipShown) return;
    m_tooltipShown = true;
    POINT cursor{};
    GetCursorPos(&cursor);
    m_popup = std::make_unique<VSK::Popup>(
        this, POINT{cursor.x + TooltipOffset.x, cursor.y + TooltipOffset.y}, m_tooltipText);
}

void TBmpTxtButton::EvThemeChanged()
{
    CloseTheme();
    OpenTheme();
    Invalidate();
}

void TBmpTxtButton::PaintFrame(OWL::TDC& dc, RECT& rect)
{
    if (!m_classic || IsToolbarLook()) return;
    const OWL::TUIBorder border(rect, IsSet(biPushed) ? OWL::TUIBorder::ButtonDn
                                                      : OWL::TUIBorder::ButtonUp);
    border.Paint(dc);
    rect = border.GetClientRect();
}

void TBmpTxtButton::PaintDefaultRect(OWL::TDC& dc, RECT& rect)
{
    if (m_classic) OWL::TGlyphButton::PaintDefaultRect(dc, rect);
}

void TBmpTxtButton::PaintFace(OWL::TDC& dc, const RECT& rect)
{
    if (m_classic) {
        PaintClassicFace(dc, rect);
        return;
    }
    const HTHEME theme = UxTheme().OpenThemeData(GetHandle(), m_themeClass);
    if (theme == nullptr) {
        m_classic = true;
        PaintClassicFace(dc, rect);
        return;
    }
    int state = 1;
    if (IsSet(biDefault)) state = 5;
    if (IsSet(biFocus)) state = 2;
    if (IsSet(biPushed)) state = 3;
    if (IsSet(biDisabled)) state = 4;
    if (m_parentBrush) {
        const auto brush = reinterpret_cast<HBRUSH>(
            ::SendMessageW(::GetParent(GetHandle()), WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(
                                                                         static_cast<HDC>(dc)),
                           reinterpret_cast<LPARAM>(GetHandle())));
        if (brush != nullptr) FillRect(dc, &rect, brush);
    } else {
        UxTheme().DrawThemeParentBackground(GetHandle(), dc, &rect);
    }
    UxTheme().DrawThemeBackground(theme, dc, PushButtonPart, state, &rect);
    PaintContent(dc, rect, true);
    UxTheme().CloseThemeData(theme);
}

void TBmpTxtButton::PaintClassicFace(OWL::TDC& dc, const RECT& rect)
{
    FillRect(dc, &rect, GetSysColorBrush(COLOR_3DFACE));
    PaintContent(dc, rect, false);
}

HFONT TBmpTxtButton::TextFont()
{
    if (const HFONT own = GetWindowFont()) return own;
    if (const auto parent = reinterpret_cast<HFONT>(
            ::SendMessageW(::GetParent(GetHandle()), WM_GETFONT, 0, 0)))
        return parent;
    if (m_defaultFont == nullptr) {
        LOGFONTW font{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        m_defaultFont = std::make_unique<OWL::TFont>(font);
    }
    return m_defaultFont->GetHandle();
}

void TBmpTxtButton::PaintContent(OWL::TDC& dc, const RECT& face, bool themed)
{
    const bool pushed = IsSet(biPushed);
    const bool disabled = IsSet(biDisabled);
    OWL::TBitmap* cel = nullptr;
    bool pushedCel = false;
    if (IsSet(biShowGlyph)) {
        cel = Glyph(gtUp);
        if (pushed && IsSet(biGtDown)) {
            cel = Glyph(gtDown);
            pushedCel = true;
        } else if (disabled && IsSet(biGtDisabled)) {
            cel = Glyph(gtDisabled);
        }
    }
    std::wstring text;
    if (IsSet(biShowText)) {
        text = GetWindowText();
        text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    }
    if (text.empty() && cel == nullptr) return;
    const HGDIOBJ previousFont = SelectObject(dc, TextFont());
    RECT textRect{};
    if (!text.empty()) {
        const int imageWidth = cel != nullptr ? cel->Width() : 0;
        textRect = {0, 0, std::max(face.right - face.left - imageWidth, 0), 32767};
        DrawTextW(dc, text.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK);
    }
    const int measuredHeight = textRect.bottom - textRect.top;
    RECT imageRect{};
    LayoutTextGlyph(face, textRect, imageRect);
    if (themed && textRect.bottom - textRect.top < measuredHeight) {
        textRect.top = (face.top + face.bottom) / 2 -
                       static_cast<int>(std::floor(measuredHeight * 0.5 + 0.5));
        textRect.bottom = textRect.top + measuredHeight;
    }
    if (!themed && !IsToolbarLook() && pushed) {
        if (!pushedCel) OffsetRect(&imageRect, 1, 1);
        OffsetRect(&textRect, 1, 1);
    }
    if (cel != nullptr && IsRectEmpty(&imageRect) == FALSE) {
        const int width = std::min<int>(cel->Width(), imageRect.right - imageRect.left);
        const int height = std::min<int>(cel->Height(), imageRect.bottom - imageRect.top);
        if (disabled) {
            if (const auto image = BitmapFromHBitmap(cel->GetHandle()))
                DrawFaceImage(dc, *image,
                              {imageRect.left, imageRect.top, imageRect.left + width,
                               imageRect.top + height},
                              true);
        } else {
            const HDC memory = CreateCompatibleDC(dc);
            const HGDIOBJ previous = SelectObject(memory, cel->GetHandle());
            TransparentBlt(dc, imageRect.left, imageRect.top, width, height, memory, 0, 0, width,
                           height, GetPixel(memory, 0, 0));
            SelectObject(memory, previous);
            DeleteDC(memory);
        }
    }
    if (!text.empty()) {
        constexpr UINT format = DT_CENTER | DT_VCENTER | DT_WORDBREAK;
        const int mode = SetBkMode(dc, TRANSPARENT);
        const COLORREF color = SetTextColor(dc, GetSysColor(disabled ? COLOR_3DSHADOW : COLOR_BTNTEXT));
        if (disabled)
            OWL::TUIFace(textRect, text.c_str(), format).Paint(dc, OWL::TUIFace::Disabled);
        else
            DrawTextW(dc, text.c_str(), -1, &textRect, format);
        SetTextColor(dc, color);
        SetBkMode(dc, mode);
    }
    SelectObject(dc, previousFont);
}

void TBmpTxtButton::PaintFocusRect(OWL::TDC& dc, const RECT& face)
{
    m_keyboardFocus = false;
    if (m_classic && IsToolbarLook()) {
        const RECT client = GetClientRect();
        const HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
        const HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
        const HGDIOBJ previous = SelectObject(dc, light);
        MoveToEx(dc, client.left, client.bottom - 1, nullptr);
        LineTo(dc, client.left, client.top);
        LineTo(dc, client.right - 1, client.top);
        SelectObject(dc, dark);
        LineTo(dc, client.right - 1, client.bottom - 1);
        LineTo(dc, client.left, client.bottom - 1);
        SelectObject(dc, previous);
        DeleteObject(light);
        DeleteObject(dark);
        return;
    }
    RECT focus = face;
    const int inset = m_classic ? 2 : 3;
    InflateRect(&focus, -inset, -inset);
    DrawFocusRect(dc, &focus);
}

}  // namespace VSKControls
