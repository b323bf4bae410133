#include "platform/win32/system_colors.h"

#include <array>
#include <mutex>

#include "platform/com/hresult.h"
#include "platform/win32/gdi_internal.h"

namespace {

constexpr std::array<COLORREF, COLOR_MENUBAR + 1> classic{
    RGB(212, 208, 200),  // scroll bar
    RGB(58, 110, 165),   // desktop
    RGB(10, 36, 106),    // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(212, 208, 200),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(10, 36, 106),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(212, 208, 200),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(212, 208, 200),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),     // 3-D dark shadow
    RGB(212, 208, 200),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(181, 181, 181),  // (unused index 25)
    RGB(0, 0, 128),      // hot-tracked item
    RGB(166, 202, 240),  // active caption gradient
    RGB(192, 192, 192),  // inactive caption gradient
    RGB(10, 36, 106),    // menu highlight
    RGB(212, 208, 200),  // menu bar
};


}  // namespace

DWORD GetSysColor(int index)
{
    if (index < 0 || index >= static_cast<int>(classic.size())) return 0;
    return classic[static_cast<std::size_t>(index)];
}

HBRUSH GetSysColorBrush(int index)
{
    static std::mutex mutex;
    static std::array<HBRUSH, COLOR_MENUBAR + 1> brushes{};
    if (index < 0 || index >= static_cast<int>(classic.size())) return nullptr;
    const std::lock_guard lock(mutex);
    HBRUSH& brush = brushes[static_cast<std::size_t>(index)];
    if (brush == nullptr) {
        brush = CreateSolidBrush(classic[static_cast<std::size_t>(index)]);
        win32_detail::brush_of(brush)->stock = true;
    }
    return brush;
}

HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE, COLORREF* result)
{
    COLORREF translated = 0;
    switch (color >> 24) {
    case 0x00: translated = color; break;
    case 0x80: {
        const int index = static_cast<int>(color & 0xFFFF);
        if ((color & 0x00FF0000) != 0 || index >= static_cast<int>(classic.size()))
            return E_INVALIDARG;
        translated = GetSysColor(index);
        break;
    }
    default: return E_INVALIDARG;
    }
    if (result != nullptr) *result = translated;
    return S_OK;
}
