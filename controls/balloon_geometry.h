#pragma once

// Where a balloon goes: its margin and stem height at a DPI, the quadrant of the work area its
// anchor lies in, and its window, body and stem for a content size. Pure functions.

#include "platform/win32/geometry.h"

namespace WTL {

struct BalloonMetrics {
    int margin;
    int stemHeight;
};

// ceil(8 s) and ceil(20 s) in single precision, s the larger of the two DPIs over 96.
BalloonMetrics BalloonMetricsForDpi(int dpiX, int dpiY);

// 0 upper right, 1 upper left, 2 lower left, 3 lower right, of the screen's centre.
int BalloonQuadrant(POINT anchor, const RECT& screen);

struct BalloonPlacement {
    RECT window;    // on the screen
    RECT body;      // in window coordinates: the window less the stem's height
    POINT stem[3];  // base, tip, base in window coordinates
    int quadrant;
};

// The balloon for a content of `content` pixels: W = content width + 2 margins, H = content
// height + stem height + 2 margins, the stem on the edge toward the anchor with its tip on it.
// Near the edges of `screen` the balloon moves inside while the tip stays on the anchor, never
// closer than a margin to the balloon's side (the base moves with the tip when moveWholeStem).
BalloonPlacement PlaceBalloon(SIZE content, POINT anchor, const RECT& screen,
                              const BalloonMetrics& metrics, bool moveWholeStem);

}  // namespace WTL
