/*
 * Draws borders, text faces and frame controls onto a caller's device context through DrawEdge,
 * DrawTextW and DrawFrameControl. A border looks its style up in one table for both painting and
 * measuring, so the drawn edge and the client rectangle stay in step. The text drawing puts back
 * the background mode and text colour it changes, so the context keeps its settings.
 */
#include "platform/owl/ui_parts.h"

#include "platform/win32/frame_drawing.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/system_colors.h"

namespace OWL {
namespace {

// The edges each style draws, and how wide they are.
struct Edges {
    UINT edge;
    UINT flags;
    int width;
};

// The width must match what DrawEdge draws: one pixel for a single inner or outer edge, two for a
// pair. None and unknown styles give width 0, which Paint takes as nothing to draw.
Edges edges_of(TUIBorder::TStyle style)
{
    switch (style) {
        case TUIBorder::Plain: return {BDR_RAISEDOUTER, BF_RECT | BF_MONO, 1};
        case TUIBorder::Raised: return {BDR_RAISEDINNER, BF_RECT, 1};
        case TUIBorder::Recessed: return {BDR_SUNKENOUTER, BF_RECT, 1};
        case TUIBorder::Embossed: return {EDGE_BUMP, BF_RECT, 2};
        case TUIBorder::Grooved: return {EDGE_ETCHED, BF_RECT, 2};
        case TUIBorder::ButtonUp:
        case TUIBorder::WndRaised: return {EDGE_RAISED, BF_RECT, 2};
        case TUIBorder::ButtonDn:
        case TUIBorder::WndRecessed:
        case TUIBorder::WellSet: return {EDGE_SUNKEN, BF_RECT, 2};
        default: return {0, 0, 0};
    }
}

}  // namespace

TUIBorder::TUIBorder(const RECT& frame, TStyle style) : m_frame(frame), m_style(style) {}

void TUIBorder::Paint(TDC& dc) const
{
    const Edges edges = edges_of(m_style);
    if (edges.width == 0) return;
    RECT rect = m_frame;
    DrawEdge(dc, &rect, edges.edge, edges.flags);
}

RECT TUIBorder::GetClientRect() const
{
    RECT inner = m_frame;
    const int width = edges_of(m_style).width;
    // A frame of 0,0,100,20 with a two-pixel style becomes 2,2,98,18.
    InflateRect(&inner, -width, -width);
    return inner;
}

TUIFace::TUIFace(const RECT& rect, const wchar_t* text, UINT format)
    : m_rect(rect), m_text(text != nullptr ? text : L""), m_format(format)
{
}

void TUIFace::Paint(TDC& dc, TState state) const
{
    if (state == Indeterminate) return;
    if (state == Disabled) {
        DrawTextEtched(dc, m_rect, m_text.c_str(), m_format);
        return;
    }
    RECT rect = m_rect;
    if (state == Down) OffsetRect(&rect, 1, 1);
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, m_text.c_str(), -1, &rect, m_format);
    SetBkMode(dc, mode);
}

void TUIFace::DrawTextEtched(TDC& dc, const RECT& rect, const wchar_t* text, UINT format)
{
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF color = SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    // The highlight goes first so that the shadow text covers it where the two overlap.
    RECT light = rect;
    OffsetRect(&light, 1, 1);
    DrawTextW(dc, text, -1, &light, format);
    SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
    RECT shadow = rect;
    DrawTextW(dc, text, -1, &shadow, format);
    SetTextColor(dc, color);
    SetBkMode(dc, mode);
}

bool TUIPart::Paint(TDC& dc, RECT& rect, TType type, UINT state)
{
    return DrawFrameControl(dc, &rect, static_cast<UINT>(type), state) != FALSE;
}

}  // namespace OWL
