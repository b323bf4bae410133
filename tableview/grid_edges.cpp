/*
 * Draws the grid's one-pixel frames and lines with solid GDI pens. The two edge functions describe
 * their sides as segments and pass them to one helper, which makes a pen for each in the current
 * system colour.
 */
#include "tableview/grid_edges.h"

#include "platform/win32/system_colors.h"

namespace TVF_Grid {

namespace {

struct Segment {
    POINT from;
    POINT to;
    int color;
};

// A pen cannot be deleted while a DC holds it, so the DC's own pen goes back before each
// DeleteObject.
void DrawSegments(HDC dc, const Segment* segments, int count)
{
    const HGDIOBJ original = GetCurrentObject(dc, OBJ_PEN);
    for (int i = 0; i < count; ++i) {
        const HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(segments[i].color));
        SelectObject(dc, pen);
        MoveToEx(dc, segments[i].from.x, segments[i].from.y, nullptr);
        LineTo(dc, segments[i].to.x, segments[i].to.y);
        SelectObject(dc, original);
        DeleteObject(pen);
    }
}

}  // namespace

void DrawGridEdge(HDC dc, int x0, int y0, int x1, int y1)
{
    // LineTo leaves out its end point. The segments run round in a loop, so each corner is painted
    // by the segment that starts there.
    const Segment segments[] = {{{x0, y0}, {x1, y0}, COLOR_BTNHIGHLIGHT},
                                {{x1, y0}, {x1, y1}, COLOR_BTNHIGHLIGHT},
                                {{x1, y1}, {x0, y1}, COLOR_BTNSHADOW},
                                {{x0, y1}, {x0, y0}, COLOR_BTNSHADOW}};
    DrawSegments(dc, segments, 4);
}

void DrawRaisedEdge(HDC dc, const RECT& r)
{
    // For a box 0, 0, 10, 5 the bottom line runs to x 11, which paints pixel (10, 5) as well.
    const Segment segments[] = {{{r.left, r.top}, {r.right, r.top}, COLOR_BTNHIGHLIGHT},
                                {{r.left, r.top}, {r.left, r.bottom}, COLOR_BTNHIGHLIGHT},
                                {{r.left, r.bottom}, {r.right + 1, r.bottom}, COLOR_BTNSHADOW},
                                {{r.right, r.top}, {r.right, r.bottom}, COLOR_BTNSHADOW}};
    DrawSegments(dc, segments, 4);
}

void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color)
{
    const HPEN pen = CreatePen(PS_SOLID, 1, color);
    const HGDIOBJ original = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, original);
    DeleteObject(pen);
}

}  // namespace TVF_Grid
