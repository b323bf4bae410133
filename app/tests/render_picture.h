#pragma once

// What the tests of `kymora render` read back from the pictures and texts it writes.

#include "platform/win32/standin_image.h"
#include "platform/win32/window.h"

#include <filesystem>
#include <string>

namespace app::testing {

// The plot's frame in a picture of the view: its left and bottom edges are the axis lines (the
// column and the row with the most dark pixels), its top where the y axis line starts and its
// right where the x axis line ends. Columns before `first_column` are not looked at.
struct PlotFrame {
    int left = 0, right = 0, top = 0, bottom = 0;
};

bool Dark(const standin::Image& image, int x, int y);
// Whether anything is drawn in ink: a pixel darker than 0x404040.
bool Inked(const standin::Image& image);
PlotFrame FrameOf(const standin::Image& image, int first_column = 0);

// A dialog of the template's size, style and font ("MS Shell Dlg" 8), without controls, made at
// the DPI: its window's size and the pixels of `units` dialog units.
struct TemplateSize {
    int width;
    int height;
    SIZE units;
};
TemplateSize SizeOfTemplate(DWORD style, short cx, short cy, int dpi, SIZE units);

// A file's bytes; empty when it cannot be read.
std::string FileText(const std::filesystem::path& file);
// A PNG file read back (a failure is a test failure).
standin::Image Picture(const std::string& path);

}  // namespace app::testing
