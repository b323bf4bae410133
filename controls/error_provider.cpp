#include "controls/error_provider.h"

#include <cmath>

#include "controls/balloon_help.h"
#include "foundation/format_stream.h"
#include "foundation/module_instance.h"
#include "platform/owl/module.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/icons.h"
#include "platform/win32/cursor.h"
#include "platform/win32/input.h"
#include "platform/win32/msimg32.h"
#include "platform/win32/timers.h"

namespace VSKControls {
namespace {

constexpr int BitmapIds[3] = {206, 207, 208};
constexpr double MoveTolerance = 3.0;
constexpr POINT PopupOffset{-3, 19};
constexpr DWORD BalloonOptions = WTL::BalloonCloseOnMouseLeave | WTL::BalloonCloseOnDeactivate |
                                 WTL::BalloonDeleteOnClose | WTL::BalloonNoFadeIn |
                                 WTL::BalloonNoFadeOut | WTL::BalloonKeepAliveFirstRect;
constexpr UINT InvalidValueTitle = 22022;
constexpr UINT RangeText = 22023;

// Of the bits, the first present in the order given; `fallback` when none is.
UINT FirstOf(UINT style, std::initializer_list<UINT> bits, UINT fallback)
{
    for (const UINT bit : bits)
        if ((style & bit) != 0) return bit;
    return fallback;
}

// A window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(ErrorProvider, OWL::TStatic)
EV_WM_PAINT,
EV_WM_MOUSEMOVE,
EV_WM_LBUTTONDOWN,
EV_WM_MBUTTONDOWN,
EV_WM_RBUTTONDOWN,
EV_WM_MOUSELEAVE,
EV_WM_TIMER,
END_RESPONSE_TABLE;

DEFINE_RESPONSE_TABLE1(StaticTextErrorProvider, OWL::TStatic)
EV_WM_MOVE,
END_RESPONSE_TABLE;
// clang-format on

ErrorProvider::ErrorProvider(OWL::TWindow* parent, int id, int x, int y, int w, int h, UINT style)
    : OWL::TStatic(parent, id, L"", x, y, w, h), m_style(style)
{
    LoadBitmaps();
    Attr.Style &= ~WS_VISIBLE;
}

ErrorProvider::ErrorProvider(OWL::TWindow* parent)
    : OWL::TStatic(parent, ResourceControlId), m_style(ShowOnMove | ErrorIcon)
{
    LoadBitmaps();
    Attr.Style &= ~WS_VISIBLE;
}

void ErrorProvider::LoadBitmaps()
{
    for (int i = 0; i < 3; ++i) {
        try {
            m_bitmaps[i] = std::make_unique<OWL::TBitmap>(
                VSK::ModuleInstance(), MAKEINTRESOURCEW(static_cast<WORD>(BitmapIds[i])));
        } catch (const OWL::TXOwl&) {
            // An icon that cannot be loaded is left out: the window neither sizes to it nor
            // draws it.
        }
    }
}

OWL::TBitmap* ErrorProvider::StyleBitmap() const
{
    const int index = (m_style & WarningIcon) != 0 ? 1 : (m_style & InformationIcon) != 0 ? 2 : 0;
    return m_bitmaps[index].get();
}

OWL::TBitmap* ErrorProvider::SizingBitmap() const
{
    return m_bitmaps[(m_style & InformationIcon) != 0 ? 2 : 0].get();
}

void ErrorProvider::SetupWindow()
{
    OWL::TStatic::SetupWindow();
    ModifyStyle(0, SS_NOTIFY);
    m_style = (m_style & ~0x3Fu) |
              FirstOf(m_style, {WarningIcon, ErrorIcon, InformationIcon}, ErrorIcon) |
              FirstOf(m_style, {ShowOnMove, ShowOnHover, ShowNever}, ShowOnMove);
    ShowError();
    const OWL::TBitmap* sizing = SizingBitmap();
    if (sizing == nullptr) return;
    const RECT given = RectInParent(GetHandle());
    MoveWindow(given.left, given.bottom - sizing->Height(), sizing->Width(), sizing->Height(),
               true);
}

void ErrorProvider::SetError(bool show, const VSK::String& title, const VSK::String& text)
{
    m_title = title;
    m_text = text;
    m_errorShown = show;
    if (GetHandle() == nullptr) return;
    ShowError();
    if (show) Invalidate();
}

void ErrorProvider::ShowError()
{
    // The icon's name, as a reader of the screen (or a host) takes it, is its error while shown.
    std::wstring name;
    if (m_errorShown)
        name = m_title.IsEmpty() ? std::wstring(m_text.CStr()) : std::wstring(m_title.CStr()) + L": " + m_text.CStr();
    SetWindowTextW(GetHandle(), name.c_str());
    ShowWindow(m_errorShown ? SW_SHOW : SW_HIDE);
}

void ErrorProvider::SetLink(const VSK::String& text, std::function<void()> callback)
{
    m_linkText = text;
    m_linkCallback = std::move(callback);
}

void ErrorProvider::Paint(OWL::TDC& dc, bool, RECT&)
{
    const OWL::TBitmap* bitmap = StyleBitmap();
    if (bitmap == nullptr) return;
    const int width = bitmap->Width();
    const int height = bitmap->Height();
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(memory, bitmap->GetHandle());
    const COLORREF transparent = GetPixel(memory, 0, 0);
    if (TransparentBlt(dc, 0, 0, width, height, memory, 0, 0, width, height, transparent) ==
        FALSE)
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

void ErrorProvider::EvMouseMove(UINT, const POINT& point)
{
    if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetHandle(), 0};
        TrackMouseEvent(&track);
        m_tracking = true;
    }
    if ((m_style & ShowOnMove) != 0) {
        if (std::hypot(point.x - m_lastPoint.x, point.y - m_lastPoint.y) > MoveTolerance) {
            m_lastPoint = point;
            m_balloonShown = false;
            ShowBalloon();
        }
    } else if ((m_style & ShowOnHover) != 0) {
        StartHover();
    }
}

void ErrorProvider::StartHover()
{
    if (!m_hoverShown && !m_text.IsEmpty()) SetTimer(HoverTimer, HoverStep);
}

void ErrorProvider::ButtonDown()
{
    if ((m_style & ShowOnMove) != 0) ShowBalloon();
    if ((m_style & ShowOnHover) != 0) StartHover();
}

void ErrorProvider::EvLButtonDown(UINT, const POINT&)
{
    ButtonDown();
    if (m_clickCallback) m_clickCallback();
}

void ErrorProvider::EvMButtonDown(UINT, const POINT&) { ButtonDown(); }

void ErrorProvider::EvRButtonDown(UINT, const POINT&) { ButtonDown(); }

void ErrorProvider::EvTimer(UINT id)
{
    if (id != HoverTimer) {
        DefaultProcessing();
        return;
    }
    if (m_text.IsEmpty()) return;
    m_hoverTime += HoverStep;
    if (m_hoverTime > HoverLife) {
        KillTimer(HoverTimer);
        m_hoverTime = 0;
        m_popup.reset();
        return;
    }
    if ((m_style & ShowOnHover) == 0 || m_hoverShown) return;
    m_hoverShown = true;
    POINT cursor{};
    GetCursorPos(&cursor);
    m_popup = std::make_unique<VSK::Popup>(
        this, POINT{cursor.x + PopupOffset.x, cursor.y + PopupOffset.y}, m_text);
}

void ErrorProvider::HideHover()
{
    KillTimer(HoverTimer);
    m_popup.reset();
    m_hoverShown = false;
    // A later hover gets the pop-up's whole life again.
    m_hoverTime = 0;
}

void ErrorProvider::EvMouseLeave()
{
    if ((m_style & ShowOnHover) != 0) HideHover();
    m_tracking = false;
}

void ErrorProvider::ShowBalloon()
{
    auto* balloon = new WTL::CBalloonHelp;
    balloon->SetAnchor(WTL::CBalloonHelp::Anchor(GetHandle()));
    balloon->SetMouseTolerance(3);
    balloon->SetIconFromResource((m_style & InformationIcon) != 0 ? IDI_INFORMATION : IDI_WARNING);
    DWORD options = BalloonOptions;
    if ((m_style & WithLink) != 0 && !m_linkText.IsEmpty() && m_linkCallback) {
        options |= WTL::BalloonClickableLink;
        balloon->SetLink(m_linkText.CStr(), m_linkCallback);
    }
    // The balloon deletes itself with its window's final message; one whose window could not
    // be made has had none.
    if (!balloon->Create(GetHandle(), m_title.CStr(), m_text.CStr(), nullptr, options, nullptr, 0,
                         WTL::BalloonDefaultLayout)) {
        delete balloon;
        return;
    }
    m_balloonShown = true;
    // It closes as soon as the mouse leaves the icon.
    balloon->SetFirstWindowRect(GetWindowRect());
}

StaticTextErrorProvider::MoveableErrProv::MoveableErrProv(OWL::TWindow* parent, int x, int y)
    : ErrorProvider(parent, 1, x, y, 12, 12, ShowOnMove | ErrorIcon)
{
}

StaticTextErrorProvider::StaticTextErrorProvider(OWL::TWindow* parent, const wchar_t* text)
    : OWL::TStatic(parent, TextControlId, text, 0, 0, 0, 0),
      m_provider(std::make_unique<MoveableErrProv>(parent, Attr.X, Attr.Y))
{
}

StaticTextErrorProvider::StaticTextErrorProvider(OWL::TWindow* parent)
    : OWL::TStatic(parent, ResourceControlId),
      m_provider(std::make_unique<MoveableErrProv>(parent, Attr.X, Attr.Y))
{
}

StaticTextErrorProvider::~StaticTextErrorProvider() = default;

void StaticTextErrorProvider::SetupWindow()
{
    OWL::TStatic::SetupWindow();
    m_provider->Create();
    PlaceErrorProvider();
}

LRESULT StaticTextErrorProvider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = OWL::TStatic::WindowProc(message, wParam, lParam);
    if (message == WM_PAINT && m_provider->IsWindowVisible())
        RedrawWindow(m_provider->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return result;
}

void StaticTextErrorProvider::EvMove(const POINT&)
{
    DefaultProcessing();
    PlaceErrorProvider();
}

void StaticTextErrorProvider::SetText(const wchar_t* text)
{
    OWL::TStatic::SetText(text);
    PlaceErrorProvider();
}

void StaticTextErrorProvider::SetError(bool show, const VSK::String& title,
                                       const VSK::String& text)
{
    m_provider->SetError(show, title, text);
}

void StaticTextErrorProvider::PlaceErrorProvider()
{
    if (GetHandle() == nullptr || m_provider->GetHandle() == nullptr) return;
    const RECT control = RectInParent(GetHandle());
    const RECT icon = m_provider->GetWindowRect();
    const int iconWidth = icon.right - icon.left;
    const int iconHeight = icon.bottom - icon.top;
    POINT place{control.left, control.top};
    const std::wstring text = GetText();
    if (!text.empty()) {
        const HDC dc = GetDC(GetHandle());
        const HFONT font = GetWindowFont();
        const HGDIOBJ previous =
            SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, previous);
        ReleaseDC(GetHandle(), dc);
        place = {control.left + extent.cx + 5, control.top + 1 + (extent.cy - iconHeight) / 2};
    }
    m_provider->SetWindowPos(HWND_TOP, place.x, place.y, iconWidth, iconHeight, SWP_NOACTIVATE);
    Invalidate();
    m_provider->Invalidate();
}

LongRangeValidatorErrProv::LongRangeValidatorErrProv(LONG minimum, LONG maximum,
                                                     ErrorProvider* provider)
    : VSKRangeValidator(minimum, maximum), m_provider(provider)
{
}

void LongRangeValidatorErrProv::Error(OWL::TWindow* owner)
{
    if (m_provider == nullptr) {
        VSKRangeValidator::Error(owner);
        return;
    }
    static const VSK::String title =
        VSK::String::ConstructFromResource(VSK::ModuleInstance(), InvalidValueTitle, true);
    static const VSK::String format =
        VSK::String::ConstructFromResource(VSK::ModuleInstance(), RangeText, true);
    VSK::OFormatStringStream text(format.CStr());
    text << static_cast<int>(Min) << static_cast<int>(Max);
    m_provider->SetError(true, title, text.Str());
}

}  // namespace VSKControls
