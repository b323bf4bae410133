#pragma once

#include <array>

#include "platform/owl/color.h"
#include "platform/win32/gdi.h"

namespace VSK {

// The system colours the maker's controls draw with, read by RefreshSysColors: button text,
// button shadow, button face, button highlight, white and window, in that order, as COLORREFs
// and as colours.
enum SysColorSlot { BtnText, BtnShadow, BtnFace, BtnHighlight, White, Window };

struct SysColorCache {
    std::array<COLORREF, 6> colors{};
    std::array<OWL::TColor, 6> tcolors{};
};

const SysColorCache& SysColors();
void RefreshSysColors();

// A one-pixel frame just inside the rectangle in the cached button shadow colour: four opaque
// ExtTextOut fills (top and left, then right and bottom); the DC's background colour is
// restored.
void DrawFrameRect(HDC dc, const RECT& rect);

}  // namespace VSK
