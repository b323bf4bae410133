// The drawer's mouse and keyboard: marker drags, hover hints from the annotations, clicks on
// them, cursor feedback over markers, and the debug hook.

#include <algorithm>

#include "graph/graph2d_drawer.h"
#include "platform/owl/window.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "platform/win32/painting.h"

namespace MGraph1 {
namespace {

constexpr char DebugCode[] = "81Qovin";
// sizeof counts the terminating zero, which is never typed, so one is taken off to leave seven.
constexpr std::size_t DebugCodeLength = sizeof(DebugCode) - 1;

// The right and bottom edges lie outside the plot, hence the minus one: with edges 60 and 200, an
// x of 250 becomes 199. The plot must be at least one pixel wide and high, because std::clamp
// needs ordered bounds.
POINT ClampedInto(POINT point, const RECT& plot)
{
    return {std::clamp<LONG>(point.x, plot.left, plot.right - 1),
            std::clamp<LONG>(point.y, plot.top, plot.bottom - 1)};
}

bool Inside(int x, int y, const RECT& rect)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

// While a marker is dragged, hovering is suspended. The point is clamped, so a captured mouse
// outside the plot still drags the marker along its edge.
void Graph2DDrawer::TrackMouse(UINT, POINT point)
{
    if (!m_markers->IsTracking()) {
        OnMouseMove(point.x, point.y);
        return;
    }
    const RECT plot = GetPlotRect(m_frame);
    if (ShowMarkerController &&
        m_markers->TrackMove(ClampedInto(point, plot), {plot.left, plot.top}))
        Invalidate();
}

void Graph2DDrawer::OnMouseMove(int x, int y)
{
    const RECT plot = GetPlotRect(m_frame);
    bool changed = false;
    bool allInvert = true;
    for (const Entry<Annotation>& entry : m_annotations) {
        // The call stands left of the || so that every annotation hears of the move; the other way
        // round, the first change would silence the rest.
        changed = entry.element->OnMouseMove(x, y, plot, m_frame) || changed;
        allInvert = allInvert && entry.element->IsInvertMode();
    }
    if (changed) {
        const HWND window = WindowHandle();
        // A single annotation that is not in invert mode forces the full repaint for all of them.
        if (allInvert) {
            // Drawn twice at one place an inverted mark goes: no repaint is needed.
            if (ShowAnnotations && window != nullptr) {
                const HDC dc = GetDC(window);
                DrawAnnotations(dc, dc, plot, plot);
                ReleaseDC(window, dc);
            }
        } else {
            Invalidate();
        }
        // Collected after the annotations have taken the new position. The message goes out even
        // when the list is empty.
        std::vector<GraphHint> hints;
        CollectMouseHints(x, y, hints);
        MouseTrackHintMsg message(window, &hints);
        m_hintSender.Send(message);
    }
    if (MarkerCursorFeedback && ShowMarkerController) {
        const LPCWSTR cursor = Inside(x, y, plot)
                                   ? m_markers->CursorAt({x - plot.left, y - plot.top})
                                   : IDC_ARROW;
        // A null instance makes LoadCursorW look up a system cursor, so CursorAt has to answer one
        // of those identifiers.
        SetCursor(LoadCursorW(nullptr, cursor));
    }
}

void Graph2DDrawer::GetMouseHints(int x, int y, std::vector<GraphHint>& hints)
{
    CollectMouseHints(x, y, hints);
}

void Graph2DDrawer::CollectMouseHints(int x, int y, std::vector<GraphHint>& hints)
{
    // Hints are appended and the caller's list is not cleared, so on this early return it keeps
    // what it held.
    if (!m_hintSender.HasReceivers() && !CollectHintsWithoutReceivers) return;
    GraphHint hint;
    hint.MouseX = x;
    hint.MouseY = y;
    hint.PlotRect = GetPlotRect(m_frame);
    hint.FrameRect = m_frame;
    for (const Entry<Annotation>& entry : m_annotations) {
        std::wstring text;
        if (!entry.element->GetHint(text)) continue;
        hints.push_back(hint);
        hints.back().Text = text;
    }
}

void Graph2DDrawer::OnLButtonDown(UINT, POINT point)
{
    m_buttonDown = point;
    m_buttonIsDown = true;
    const RECT plot = GetPlotRect(m_frame);
    if (ShowMarkerController && Inside(point.x, point.y, plot) &&
        m_markers->BeginTrack(point, {plot.left, plot.top})) {
        // Capture keeps the moves and the release coming when the mouse leaves the window during a
        // drag.
        if (const HWND window = WindowHandle()) SetCapture(window);
        Invalidate();
    }
}

void Graph2DDrawer::OnLButtonUp(UINT keys, POINT point)
{
    const long long dx = point.x - m_buttonDown.x;
    const long long dy = point.y - m_buttonDown.y;
    // The tolerance is compared with the squared distance: a move of (1, 1) gives 2 and is a
    // click, while (2, 0) gives 4 and is not. A release without a press before it never counts.
    const bool click = m_buttonIsDown && dx * dx + dy * dy < m_clickTolerance;
    m_buttonIsDown = false;
    if (ShowMarkerController && m_markers->IsTracking()) {
        ReleaseCapture();
        const RECT plot = GetPlotRect(m_frame);
        m_markers->EndTrack(ClampedInto(point, plot), {plot.left, plot.top});
        Invalidate();
    }
    // Decided apart from the drag, so a marker pressed and released in place also passes a click
    // to the annotations.
    if (click) OnClick(keys, m_buttonDown, point);
}

void Graph2DDrawer::OnClick(UINT keys, POINT down, POINT up)
{
    const RECT plot = GetPlotRect(m_frame);
    for (auto entry = m_annotations.rbegin(); entry != m_annotations.rend(); ++entry)
        if (entry->element->OnClick(plot, keys, down, up)) return;
}

void Graph2DDrawer::OnMouseLeave()
{
    MouseLeaveMsg message(WindowHandle());
    m_hintSender.Send(message);
}

void Graph2DDrawer::OnChar(UINT character, UINT, UINT)
{
    m_typedKeys.push_back(static_cast<char>(character));
    // Keeps a sliding window of the last seven characters, so the code is found whatever was typed
    // before it.
    if (m_typedKeys.size() > DebugCodeLength) m_typedKeys.erase(0, 1);
    if (m_typedKeys == DebugCode)
        MessageBoxW(WindowHandle(), L"Secret Message caught",
                    L"You typed the secret message for debugging", MB_ICONEXCLAMATION);
}

}  // namespace MGraph1
