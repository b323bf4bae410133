#pragma once

// The fonts text is drawn in: every face name stands for DejaVu Sans (bold for weights of 600
// and more, oblique for italics), loaded from its file. A font is realised at a whole number
// of pixels per em; its metrics and advances are whole pixels.

#include <cairo.h>

#include <map>

#include "platform/win32/gdi.h"

namespace win32_detail {

struct RealizedFont {
    cairo_font_face_t* face = nullptr;
    double em = 0;          // pixels per em
    double x_scale = 1;     // lfWidth's stretch
    double escapement = 0;  // radians, counter-clockwise
    TEXTMETRICW metrics{};
    int underline_offset = 0;  // below the baseline
    int underline_thickness = 1;
    int strikeout_offset = 0;  // above the baseline
    std::map<wchar_t, int>* advances = nullptr;
};

// False (with ERROR_FILE_NOT_FOUND) when the font file cannot be loaded. `scale` is the DC's
// vertical logical-to-device scale.
bool realize_font(const LOGFONTW& font, double scale, int dpi, RealizedFont& realized);
// A character's advance in device pixels.
int advance_of(const RealizedFont& font, wchar_t character);
// The glyph index of a character (0 when the font has none).
unsigned long glyph_of(const RealizedFont& font, wchar_t character);
// Font options for drawing: greyscale antialiasing, metrics hinted to whole pixels.
const cairo_font_options_t* text_options();

}  // namespace win32_detail
