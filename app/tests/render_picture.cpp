/*
 * Reads back what a render wrote, as pixels or bytes, and measures a dialog built in memory. Dark
 * is the threshold by which FrameOf counts pixels to find the axis lines. SizeOfTemplate changes
 * the monitor DPI, which is shared state, and sets it to 96 before it returns.
 */
#include "app/tests/render_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/dialogs.h"
#include "platform/win32/monitors.h"
#include "platform/win32/window_position.h"

namespace app::testing {

namespace {

INT_PTR Nothing(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

TemplateSize SizeOfTemplate(DWORD style, short cx, short cy, int dpi, SIZE units)
{
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD));
    DLGTEMPLATE header{style | DS_SETFONT, 0, 0, 0, 0, cx, cy};
    std::memcpy(words.data(), &header, sizeof header);
    // No menu, the default dialog class and an empty title, then the point size 8; with DS_SETFONT
    // the face name must follow as a null-terminated string.
    words.insert(words.end(), {0, 0, 0, 8});
    for (const wchar_t c : std::wstring(L"MS Shell Dlg")) words.push_back(static_cast<WORD>(c));
    words.push_back(0);
    standin::set_monitor_dpi(static_cast<UINT>(dpi));
    const HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(words.data()),
                                                   nullptr, Nothing, 0);
    RECT window{};
    GetWindowRect(dialog, &window);
    RECT mapped{0, 0, units.cx, units.cy};
    MapDialogRect(dialog, &mapped);
    DestroyWindow(dialog);
    standin::set_monitor_dpi(96);
    return {window.right - window.left, window.bottom - window.top, {mapped.right, mapped.bottom}};
}

bool Dark(const standin::Image& image, int x, int y)
{
    const COLORREF c = image.color(x, y);
    return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
}

bool Inked(const standin::Image& image)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.color(x, y) < 0x404040) return true;
    return false;
}

PlotFrame FrameOf(const standin::Image& image, int first_column)
{
    PlotFrame frame;
    // Starting at -1 lets a column without dark pixels win, so a blank picture gives first_column;
    // the strict comparison keeps the leftmost of equal columns.
    int most = -1;
    for (int x = first_column; x < image.width; ++x) {
        int count = 0;
        for (int y = 0; y < image.height; ++y) count += Dark(image, x, y);
        if (count > most) most = count, frame.left = x;
    }
    most = -1;
    for (int y = 0; y < image.height; ++y) {
        int count = 0;
        for (int x = first_column; x < image.width; ++x) count += Dark(image, x, y);
        if (count > most) most = count, frame.bottom = y;
    }
    // Needs both axis lines found. Gaps do not stop the walk: the topmost dark pixel in the left
    // column wins.
    frame.top = frame.bottom;
    for (int y = frame.bottom; y >= 0; --y)
        if (Dark(image, frame.left, y)) frame.top = y;
    frame.right = frame.left;
    for (int x = frame.left; x < image.width; ++x)
        if (Dark(image, x, frame.bottom)) frame.right = x;
    return frame;
}

std::string FileText(const std::filesystem::path& file)
{
    // Binary mode keeps the CR LF pairs that tests compare.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

standin::Image Picture(const std::string& path)
{
    standin::Image image;
    // Not fatal: after a failed load the caller still gets an image and runs on.
    EXPECT_TRUE(standin::load_png(path, image)) << path;
    return image;
}

}  // namespace app::testing
