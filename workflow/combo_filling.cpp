/*
 * Appends texts to a combo box and widens its open list as it goes; entries already there stay.
 */
#include "workflow/combo_filling.h"

#include "platform/win32/controls.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "platform/win32/window.h"

namespace Tavrin {

// The margin beyond the widest text, in pixels.
constexpr int DroppedWidthMargin = 8;

void FillComboWithTexts(HWND pane, HWND combo, const std::vector<VSK::String>& texts)
{
    // Starting from the present width means the list is never narrowed.
    auto width = static_cast<int>(::SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0));
    const HDC dc = ::GetDC(pane);
    const HGDIOBJ previous = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    for (const VSK::String& text : texts) {
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, text.CStr(), static_cast<int>(text.Length()), &extent);
        if (extent.cx > width) {
            ::SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(extent.cx + DroppedWidthMargin), 0);
            // Keeps the text's width without the margin: from 100, a text of 120 sets 128, and a
            // later one of 125 still sets 133.
            width = extent.cx;
        }
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.CStr()));
    }
    ::SelectObject(dc, previous);
    ::ReleaseDC(pane, dc);
}

}  // namespace Tavrin
