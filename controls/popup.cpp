#include "controls/popup.h"

#include <algorithm>

#include "foundation/application_queries.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/monitors.h"

namespace VSK {
namespace {

constexpr DWORD PopupStyle = 0x88800000;  // WS_POPUP | WS_DISABLED | WS_BORDER
constexpr int WrapWidth = 300;
constexpr int EdgeRoom = 10;

}  // namespace

const COLORREF PopupBackground = RGB(255, 255, 225);

Popup::Popup(OWL::TWindow* parent, POINT point, const String& text)
    : OWL::TWindow(parent, nullptr, nullptr), m_text(text), m_anchor{point.x + 2, point.y + 2}
{
    Attr.Style = PopupStyle;
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, m_font.GetHandle());
    RECT measured{0, 0, WrapWidth, 0};
    DrawTextW(screen, m_text.CStr(), -1, &measured, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    Attr.X = m_anchor.x;
    Attr.Y = m_anchor.y;
    Attr.W = measured.right - measured.left + 5;
    Attr.H = measured.bottom - measured.top + 2;
    Create();
}

bool Popup::Create()
{
    if (!OWL::TWindow::Create()) return false;
    if (IsApplicationVisible()) ShowWindow(SW_SHOWNOACTIVATE);
    return true;
}

void Popup::SetupWindow()
{
    OWL::TWindow::SetupWindow();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(m_anchor, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int x = std::min<int>(m_anchor.x, work.right - EdgeRoom - Attr.W);
    const int y = m_anchor.y + Attr.H > work.bottom ? m_anchor.y - Attr.H - 3 : m_anchor.y;
    MoveWindow(x, y, Attr.W, Attr.H, true);
}

void Popup::Paint(OWL::TDC& dc, bool, RECT&)
{
    RECT client = GetClientRect();
    const HBRUSH background = CreateSolidBrush(PopupBackground);
    FillRect(dc, &client, background);
    DeleteObject(background);
    const HGDIOBJ previous = SelectObject(dc, m_font.GetHandle());
    SetBkColor(dc, PopupBackground);
    SetTextColor(dc, RGB(0, 0, 0));
    SetTextAlign(dc, 0);
    OffsetRect(&client, 1, 0);
    DrawTextW(dc, m_text.CStr(), -1, &client, DT_WORDBREAK);
    SelectObject(dc, previous);
}

}  // namespace VSK
