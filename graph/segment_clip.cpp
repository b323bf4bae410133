/*
 * Cuts a segment to a rectangle by moving one outside end at a time onto an edge it lies beyond.
 * ClipSegment classifies both ends with OutCode and repeats until both are inside or both lie
 * beyond the same side.
 */
#include "graph/segment_clip.h"

#include <cmath>

namespace MGraph1 {
namespace {

constexpr int Below = 1;
constexpr int Above = 2;
constexpr int Right = 4;
constexpr int Left = 8;

struct Bounds {
    float left, top, right, bottom;
};

int OutCode(float x, float y, const Bounds& b)
{
    int code = 0;
    if (x < b.left) code |= Left;
    if (x >= b.right) code |= Right;
    if (y < b.top) code |= Above;
    if (y >= b.bottom) code |= Below;
    return code;
}

bool Finite(double a, double b)
{
    // A double such as 1e300 is finite but overflows a float, so both forms are tested.
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(static_cast<float>(a)) &&
           std::isfinite(static_cast<float>(b));
}

}  // namespace

bool ClipSegment(double x0, double y0, double x1, double y1, const RECT& rect, POINT& from,
                 POINT& to)
{
    if (!Finite(x0, y0) || !Finite(x1, y1)) return false;
    const Bounds b{static_cast<float>(rect.left), static_cast<float>(rect.top),
                   static_cast<float>(rect.right), static_cast<float>(rect.bottom)};
    float ax = static_cast<float>(x0), ay = static_cast<float>(y0);
    float bx = static_cast<float>(x1), by = static_cast<float>(y1);
    int codeA = OutCode(ax, ay, b);
    int codeB = OutCode(bx, by, b);
    // Each round moves one end onto an edge; rounding may need a few more than four.
    for (int round = 0; round < 8; ++round) {
        if ((codeA | codeB) == 0) {
            from = {static_cast<LONG>(ax), static_cast<LONG>(ay)};
            to = {static_cast<LONG>(bx), static_cast<LONG>(by)};
            return true;
        }
        // With both ends beyond one side, nothing between them can reach the rectangle.
        if ((codeA & codeB) != 0) return false;
        const int code = codeA != 0 ? codeA : codeB;
        float x, y;
        if (code & Below) {
            y = b.bottom - 1.0f;
            // The other end lacks this bit, so by and ay differ and the divisor is not zero. From
            // (40, 100) to (60, 120) with bottom 111, y is 110 and x is 40 + 20 × 10 / 20 = 50.
            x = ax + (bx - ax) * (y - ay) / (by - ay);
        } else if (code & Above) {
            y = b.top;
            x = ax + (bx - ax) * (y - ay) / (by - ay);
        } else if (code & Right) {
            x = b.right - 1.0f;
            y = ay + (by - ay) * (x - ax) / (bx - ax);
        } else {
            x = b.left;
            y = ay + (by - ay) * (x - ax) / (bx - ax);
        }
        // Ends far apart can overflow the difference.
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        // The codes share no bit here, so equality identifies the end that was moved.
        if (code == codeA) {
            ax = x, ay = y;
            codeA = OutCode(ax, ay, b);
        } else {
            bx = x, by = y;
            codeB = OutCode(bx, by, b);
        }
    }
    return false;
}

}  // namespace MGraph1
