#pragma once

// Where the drawing page puts the things its test pins, at 96 DPI (each scaled by DPI / 96).

namespace gallery::drawing {

constexpr int Width = 480;
constexpr int Height = 320;
// A one-pixel black line across the card at this row, from LineStart up to (not on) LineEnd.
constexpr int LineRow = 40;
constexpr int LineStart = 16;
constexpr int LineEnd = 464;
// A red FillRect.
constexpr int FillLeft = 16;
constexpr int FillTop = 56;
constexpr int FillRight = 96;
constexpr int FillBottom = 96;
// A frame rectangle (in the button shadow colour) around the static text.
constexpr int FrameLeft = 268;
constexpr int FrameTop = 236;
constexpr int FrameRight = 464;
constexpr int FrameBottom = 276;

}  // namespace gallery::drawing
