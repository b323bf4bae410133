#include "foundation/static_text.h"

#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window_position.h"

namespace {

constexpr UINT CentredVertically = 6;

// The gadget windows' shared font: the system's message font.
HFONT GadgetWindowFont()
{
    static const HFONT font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }();
    return font;
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(StaticText, OWL::TWindow)
EV_WM_LBUTTONDOWN,
EV_WM_MOUSEMOVE,
EV_WM_LBUTTONUP,
EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

StaticText::StaticText(OWL::TWindow* parent, int id, const wchar_t* text, int x, int y, int width,
                       int height, OWL::TFont* font, OWL::TColor textColor,
                       OWL::TColor backgroundColor, UINT horizontal, UINT vertical, bool monochrome)
    : OWL::TWindow(parent, text, parent != nullptr ? parent->GetModule() : nullptr),
      m_text(text != nullptr ? text : L""),
      m_font(font),
      m_textColor(monochrome ? OWL::TColor::Black : textColor),
      m_backgroundColor(monochrome ? OWL::TColor::White : backgroundColor),
      m_horizontal(horizontal),
      m_vertical(vertical)
{
    Attr.Style = (WS_CHILD | WS_VISIBLE) & ~WS_GROUP;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = width;
    Attr.H = height;
    Attr.Id = id;
}

void StaticText::SetText(const wchar_t* text)
{
    m_text = text != nullptr ? text : L"";
    if (GetHandle() != nullptr) {
        SetWindowTextW(GetHandle(), m_text.c_str());
        Invalidate(true);
    }
}

HFONT StaticText::FontHandle() const
{
    return m_font != nullptr ? m_font->GetHandle() : GadgetWindowFont();
}

void StaticText::SetupWindow()
{
    const RECT client = GetClientRect();
    PlaceText({client.right, client.bottom});
}

void StaticText::EvSize(UINT, const SIZE& size) { PlaceText(size); }

void StaticText::EvLButtonDown(UINT modifiers, const POINT& point)
{
    ToParent(WM_LBUTTONDOWN, modifiers, point);
}

void StaticText::EvMouseMove(UINT modifiers, const POINT& point)
{
    ToParent(WM_MOUSEMOVE, modifiers, point);
}

void StaticText::EvLButtonUp(UINT modifiers, const POINT& point)
{
    ToParent(WM_LBUTTONUP, modifiers, point);
}

void StaticText::ToParent(UINT message, UINT modifiers, const POINT& point) const
{
    const HWND parent = ::GetParent(GetHandle());
    if (parent == nullptr) return;
    POINT there = point;
    MapWindowPoints(GetHandle(), parent, &there, 1);
    SendMessageW(parent, message, modifiers, MAKELPARAM(there.x, there.y));
}

void StaticText::PlaceText(const SIZE& client)
{
    m_origin = {m_horizontal == TA_CENTER ? client.cx / 2 : 0, 0};
    if (m_vertical == CentredVertically) {
        const HDC dc = GetDC(GetHandle());
        const HGDIOBJ previous = SelectObject(dc, FontHandle());
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(GetHandle(), dc);
        m_origin.y = (client.cy - metrics.tmHeight) / 2;
    }
}

void StaticText::Paint(OWL::TDC& dc, bool, RECT&)
{
    const HGDIOBJ previous = SelectObject(dc, FontHandle());
    SetTextColor(dc, m_textColor.GetValue());
    SetBkColor(dc, m_backgroundColor.GetValue());
    SetTextAlign(dc, m_horizontal == TA_CENTER ? TA_CENTER | TA_TOP : TA_LEFT | TA_TOP);
    const RECT client = GetClientRect();
    // Opaque: the background colour fills the whole control, behind the text and where there is
    // none, whatever the window class would erase with.
    ExtTextOutW(dc, m_origin.x, m_origin.y, ETO_OPAQUE | ETO_CLIPPED, &client, m_text.c_str(),
                static_cast<UINT>(m_text.size()), nullptr);
    SelectObject(dc, previous);
}
