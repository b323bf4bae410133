#pragma once

// Where the comment page puts what its test pins. The page holds two panels side by side,
// drawn at 96 and at 192 DPI; in each, positions below are in 96-DPI units from the panel's
// corner, scaled by DPI / 96.

namespace gallery::comment {

constexpr int Margin = 16;
constexpr int TitleHeight = 24;
// The vazor strip: the comments on a trace, drawn for the screen.
constexpr int StripWidth = 320;
constexpr int StripHeight = 110;
// Events on the trace: a comment showing its text, a selected one, one without a line.
constexpr int TextEventX = 120;
constexpr int SelectedEventX = 200;
constexpr int DotEventX = 280;
constexpr int TraceTop = 30;
constexpr int LineHeight = 100;
// The same strip as printed (below it): the line as wide as the DPI asks.
constexpr int PrintedTop = StripHeight + 8;
// The zooms (below the strips): a frame with a vazor, caught at the fourth of ten steps.
constexpr int ZoomTop = 2 * StripHeight + 24;
constexpr int ZoomClientWidth = 150;
constexpr int ZoomClientHeight = 110;
constexpr int ZoomEventX = 75;
constexpr int ZoomEventY = 50;

// The trace's height on a strip at a 96-DPI x, in the pixels of a strip drawn at `dpi`: the
// comments' events lie on it.
int TraceY(int x, unsigned dpi);

}  // namespace gallery::comment
