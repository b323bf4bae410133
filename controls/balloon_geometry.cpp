#include "controls/balloon_geometry.h"

#include <algorithm>
#include <cmath>

namespace WTL {

BalloonMetrics BalloonMetricsForDpi(int dpiX, int dpiY)
{
    const float scale = static_cast<float>(std::max(dpiY / 96.0, dpiX / 96.0));
    return {static_cast<int>(std::ceil(8.0f * scale)), static_cast<int>(std::ceil(20.0f * scale))};
}

int BalloonQuadrant(POINT anchor, const RECT& screen)
{
    const LONG cx = screen.left + (screen.right - screen.left) / 2;
    const LONG cy = screen.top + (screen.bottom - screen.top) / 2;
    if (anchor.y < cy) return anchor.x >= cx ? 0 : 1;
    return anchor.x < cx ? 2 : 3;
}

BalloonPlacement PlaceBalloon(SIZE content, POINT anchor, const RECT& screen,
                              const BalloonMetrics& metrics, bool moveWholeStem)
{
    const int m = metrics.margin;
    const int s = metrics.stemHeight;
    const int w = content.cx + 2 * m;
    const int h = content.cy + s + 2 * m;
    const int q = (w - s) / 4;
    BalloonPlacement placed{{}, {0, 0, w, h}, {}, BalloonQuadrant(anchor, screen)};
    POINT* stem = placed.stem;
    switch (placed.quadrant) {
    case 0:
        stem[0] = {3 * q, s + 1}, stem[1] = {s + 3 * q, 1}, stem[2] = {s + 3 * q, s + 1};
        placed.body.top = s;
        break;
    case 1:
        stem[0] = {q + s, s + 1}, stem[1] = {q, 1}, stem[2] = {q, s + 1};
        placed.body.top = s;
        break;
    case 2:
        stem[0] = {q + s, h - s - 2}, stem[1] = {q, h - 2}, stem[2] = {q, h - s - 2};
        placed.body.bottom = h - s;
        break;
    default:
        stem[0] = {3 * q, h - s - 2}, stem[1] = {s + 3 * q, h - 2},
        stem[2] = {s + 3 * q, h - s - 2};
        placed.body.bottom = h - s;
        break;
    }
    const auto inside = [&](LONG x) { return std::clamp<LONG>(x, m, std::max(m, w - m)); };
    for (POINT& point : placed.stem) point.x = inside(point.x);

    int x = anchor.x - stem[1].x;
    int y = anchor.y - stem[1].y;
    int dx = 0;
    if (x < screen.left)
        dx = screen.left - x;
    else if (x + w >= screen.right)
        dx = screen.right - x - w;
    int dy = 0;
    if (y + s < screen.top)
        dy = screen.top - y - s;
    else if (y - s + h >= screen.bottom)
        dy = screen.bottom - (y - s + h);
    // The tip stays on the anchor and a margin from the side, even when the balloon cannot
    // then lie wholly inside (an anchor closer than a margin to the edge).
    const LONG tip = inside(stem[1].x - dx);
    const LONG moved = tip - stem[1].x;
    stem[1].x = tip;
    if (moveWholeStem) {
        stem[0].x = inside(stem[0].x + moved);
        stem[2].x = inside(stem[2].x + moved);
    }
    x = anchor.x - tip;
    y += dy;
    placed.window = {x, y, x + w, y + h};
    return placed;
}

}  // namespace WTL
