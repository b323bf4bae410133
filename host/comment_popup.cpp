/*
 * Builds a tooltip-like window around one comment in a fixed order: the constructor measures,
 * creates, then shows it. Measure works on the screen's device context and leaves the rectangles
 * and the window size in members; SetupWindow places the window from that size and Paint draws
 * into the same rectangles, so both need Measure to have run. The comment's text is fetched again
 * at each paint, while the layout is computed once. Refresh therefore redraws within the places
 * already measured.
 */
#include "host/comment_popup.h"

#include <algorithm>

#include "foundation/application_queries.h"
#include "foundation/shell_dlg_font.h"
#include "platform/com/query_interface.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/window_position.h"

namespace {

constexpr DWORD PopupStyle = 0x88800000;  // WS_POPUP | WS_DISABLED | WS_BORDER
constexpr std::size_t LabelLimit = 31;
// Margin and WrapWidth are lengths at 96 dpi that Measure scales; the two gaps and EdgeRoom are
// used as plain pixels.
constexpr int Margin = 4;
constexpr int LabelGap = 14;
constexpr int TextGap = 7;
constexpr int WrapWidth = 240;
constexpr int EdgeRoom = 10;

double ScreenScale()
{
    const HDC screen = GetDC(nullptr);
    const double scale = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    ReleaseDC(nullptr, screen);
    return scale;
}

// The comment's text, when it comes as this library's string.
VSK::String CommentText(IVazorCommentEx* comment)
{
    VSK::String text;
    IVSKString* held = nullptr;
    if (comment->GetInfo(nullptr, nullptr, nullptr, &held) != S_OK || held == nullptr) return text;
    // A string of another kind leaves the text empty, but the reference from GetInfo is released
    // either way.
    if (held->GetKind() == StringRepKind) text.AssignFromInterface(held);
    held->Release();
    return text;
}

// The cast drops the fraction: 4 at a scale of 1.25 gives 5, and at 1.875 it gives 7, not 7.5.
int Scaled(int value, double scale) { return static_cast<int>(value * scale); }

}  // namespace

CommentPopup::CommentPopup(OWL::TWindow* parent, POINT anchor, IVazorCommentEx* comment, int offset,
                           const wchar_t* timeText)
    : OWL::TWindow(parent, nullptr, parent != nullptr ? parent->GetModule() : nullptr),
      m_timeText(timeText != nullptr ? timeText : L""),
      m_comment(comment),
      m_anchor(anchor),
      m_offset(offset),
      m_textFont(VSK::CreateShellDlgFontFromPoints(9)),
      m_labelFont(VSK::CreateShellDlgFontFromPoints(9, true))
{
    if (m_comment != nullptr) m_comment->AddRef();
    // It lives by its reference count, never by its window's destruction.
    SetAutoDelete(false);
    // Create leads to SetupWindow, which reads m_size, so the style and the measuring must come
    // first.
    Attr.Style = PopupStyle;
    Measure();
    Create();
    if (GetHandle() != nullptr && VSK::IsApplicationVisible()) ShowWindow(SW_SHOWNOACTIVATE);
}

CommentPopup::~CommentPopup()
{
    // The window goes while the comment is still held, because Paint draws from it.
    Destroy();
    if (m_comment != nullptr) m_comment->Release();
}

HRESULT CommentPopup::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry entries[] = {
        make_interface_entry<CommentPopup, ICommentPopupWindow>(IID_ICommentPopupWindow),
    };
    return query_interface_from_table(this, entries, iid, object);
}

HRESULT CommentPopup::GetComment(IVazorCommentEx** comment)
{
    if (comment == nullptr) return E_INVALIDARG;
    *comment = m_comment;
    // The caller owes a Release for this reference; without a comment it gets null and still S_OK.
    if (m_comment != nullptr) m_comment->AddRef();
    return S_OK;
}

HRESULT CommentPopup::Refresh()
{
    Invalidate(true);
    // Paints before returning instead of leaving it to a later WM_PAINT from the queue.
    UpdateWindow();
    return S_OK;
}

void CommentPopup::GetWindowClass(WNDCLASSW& windowClass)
{
    OWL::TWindow::GetWindowClass(windowClass);
    // Windows keeps the screen image under the popup and can put it back afterwards, sparing the
    // windows beneath a repaint.
    windowClass.style |= CS_SAVEBITS;
}

std::wstring CommentPopup::Label() const
{
    std::wstring label = L"t = ";
    label += m_timeText.CStr();
    // The prefix takes 4 of the 31 characters, which leaves 27 for the time text.
    if (label.size() > LabelLimit) label.resize(LabelLimit);
    return label;
}

void CommentPopup::Measure()
{
    const double scale = ScreenScale();
    const int margin = Scaled(Margin, scale);
    // At 96 dpi w is 3 and the marker 7 pixels; at 144 dpi 4.5 is cut to 4 and the marker is 9.
    // The size is always odd, so it has a middle pixel.
    const auto w = static_cast<int>(std::max(1.0, scale) * 3);
    const int marker = 2 * w + 1;
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, m_labelFont->GetHandle());
    TEXTMETRICW label{};
    GetTextMetricsW(dc, &label);
    const std::wstring labelText = Label();
    SIZE labelSize{};
    GetTextExtentPoint32W(dc, labelText.c_str(), static_cast<int>(labelText.size()), &labelSize);
    // The marker's cell holds the marker beside the label's line.
    const int cell = std::max<int>(marker, label.tmHeight);
    m_header = {margin, margin, margin + marker, margin + cell};
    m_labelAt = {m_header.right + LabelGap, m_header.top};
    m_text = {m_header.left, m_header.bottom + TextGap, m_header.left + Scaled(WrapWidth, scale),
              m_header.bottom + TextGap};
    const VSK::String text = m_comment != nullptr ? CommentText(m_comment) : VSK::String();
    if (text.CStr()[0] != L'\0') {
        SelectObject(dc, m_textFont->GetHandle());
        // DT_CALCRECT draws nothing: it moves the bottom to fit the wrapped lines and may also
        // change the right edge. Without text the rectangle keeps its full wrap width and no
        // height.
        DrawTextW(dc, text.CStr(), -1, &m_text, DT_CALCRECT | DT_WORDBREAK);
    }
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    // At 96 dpi, with a 15-pixel label line, a short label and no text, the header is {4, 4, 11,
    // 19} and the text rectangle ends at 244 across and 26 down; right is 248, bottom 30, and the
    // window 250 by 32.
    const int right = std::max<int>(m_labelAt.x + labelSize.cx, m_text.right) + margin;
    const int bottom = std::max<int>(m_text.bottom, m_header.bottom) + margin;
    // The border is a pixel on every side.
    m_size = {right + 2, bottom + 2};
}

void CommentPopup::SetupWindow()
{
    OWL::TWindow::SetupWindow();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(m_anchor, MONITOR_DEFAULTTONEAREST), &monitor);
    // With a work area ending at 1920 and a width of 250, an anchor at 1800 is pulled back to
    // 1660.
    const int x = std::min<int>(m_anchor.x, monitor.rcWork.right - EdgeRoom - m_size.cx);
    int y = m_anchor.y - m_size.cy;
    if (y < EdgeRoom) y = m_anchor.y + m_offset;
    MoveWindow(x, y, m_size.cx, m_size.cy, true);
}

void CommentPopup::Paint(OWL::TDC& dc, bool, RECT&)
{
    const RECT client = GetClientRect();
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    const COLORREF previousColour = SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    if (m_comment != nullptr) {
        SetTextAlign(dc, TA_CENTER);
        VazorDrawSurface surface{dc, nullptr};
        // The marker is square, so its width serves as its height. The point passed on is its
        // middle across and its top edge down: a header of {4, 4, 11, 19} gives (7, 8).
        const int markerHeight = m_header.right - m_header.left;
        const VazorCommentDraw draw{
            &surface,
            {(m_header.left + m_header.right) / 2,
             m_header.top + (m_header.bottom - m_header.top - markerHeight) / 2},
            0,
            0};
        m_comment->Draw(&draw);
    }
    // The label and the text are placed by their top left corner, so the centring set for the
    // marker must end here.
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    const std::wstring label = Label();
    const HGDIOBJ previousFont = SelectObject(dc, m_labelFont->GetHandle());
    TextOutW(dc, m_labelAt.x, m_labelAt.y, label.c_str(), static_cast<int>(label.size()));
    const VSK::String text = m_comment != nullptr ? CommentText(m_comment) : VSK::String();
    SelectObject(dc, m_textFont->GetHandle());
    RECT area = m_text;
    DrawTextW(dc, text.CStr(), -1, &area, DT_WORDBREAK);
    SelectObject(dc, previousFont);
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousColour);
}
