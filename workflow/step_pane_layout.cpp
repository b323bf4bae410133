/*
 * Measures and moves the child controls of a step pane in the dialog's client coordinates. The
 * helpers that resize a control read its rectangle through ControlRect, change the edges they mean
 * to and write it back through Place, which leaves z-order and activation alone. FitTextControl
 * also shifts the controls lower down and enlarges the dialog, so calls for several texts build on
 * each other's results. FillCombo moves nothing: it adds entries to a combo box and widens its
 * drop-down list.
 */
#include "workflow/step_pane_layout.h"

#include <vector>

#include "controls/themed_drawing.h"
#include "foundation/window_text.h"
#include "foundation/xvsk.h"
#include "platform/win32/gdi.h"
#include "platform/win32/controls.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/messages.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"

namespace Tavrin {
namespace {

constexpr UINT KeepOthers = SWP_NOZORDER | SWP_NOACTIVATE;
// The TEXTSTYLE theme's body text.
constexpr int TextStyleBodyPart = 4;

void Place(HWND control, const RECT& rect)
{
    SetWindowPos(control, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, KeepOthers);
}

// The height of the text word-wrapped at `width` in the control's font.
int WrappedTextHeight(HWND control, const std::wstring& text, int width)
{
    const HDC dc = GetDC(control);
    // A DC from GetDC does not carry the control's font, so it is selected first; otherwise the
    // lines would be measured and wrapped in the wrong font.
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT measured{0, 0, width, 0};
    VSKLinkingUtils::ThemeData theme(control, VSK::String(L"TEXTSTYLE"));
    try {
        VSKLinkingUtils::MeasureText(theme, dc, TextStyleBodyPart, 0, VSK::String(text.c_str()),
                                     DT_WORDBREAK | DT_CALCRECT, measured);
    } catch (const XVSK&) {
        // When the theme cannot measure, plain GDI does. The rectangle is set afresh because
        // DrawTextW wraps at its width.
        measured = {0, 0, width, 0};
        DrawTextW(dc, text.c_str(), -1, &measured, DT_WORDBREAK | DT_CALCRECT);
    }
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return measured.bottom - measured.top;
}

}  // namespace

RECT ControlRect(HWND dialog, int id)
{
    RECT rect{};
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) return rect;
    GetWindowRect(control, &rect);
    // The RECT is passed as two points, so both corners go from screen to client coordinates in
    // one call.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

namespace {

// The control spans the anchor one pixel beyond it on each side, across or down.
void Stretch(HWND dialog, int id, int anchorId, bool across)
{
    const HWND control = GetDlgItem(dialog, id);
    // ControlRect gives an empty rectangle for a missing anchor, which would shrink the control to
    // two pixels at the dialog's origin.
    if (control == nullptr || GetDlgItem(dialog, anchorId) == nullptr) return;
    const RECT anchor = ControlRect(dialog, anchorId);
    RECT rect = ControlRect(dialog, id);
    // The references choose the axis, and the other two edges stay as read. Stretching down to an
    // anchor from 40 to 60 gives a top of 39 and a bottom of 61.
    LONG& low = across ? rect.left : rect.top;
    LONG& high = across ? rect.right : rect.bottom;
    low = (across ? anchor.left : anchor.top) - 1;
    high = (across ? anchor.right : anchor.bottom) + 1;
    Place(control, rect);
}

}  // namespace

void StretchToAnchor(HWND dialog, int id, int anchorId) { Stretch(dialog, id, anchorId, true); }

void StretchDownToAnchor(HWND dialog, int id, int anchorId) { Stretch(dialog, id, anchorId, false); }

HFONT CreateItalicFont(HWND control)
{
    LOGFONTW font{};
    SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0);
    LOGFONTW current{};
    const auto controlFont = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    // Only the height is taken from the control's font. If the control has no font set, the
    // icon-title font keeps its own height.
    if (controlFont != nullptr && GetObjectW(controlFont, sizeof current, &current) != 0)
        font.lfHeight = current.lfHeight;
    font.lfItalic = TRUE;
    return CreateFontIndirectW(&font);
}

void FitTextControl(HWND dialog, int id)
{
    const HWND control = GetDlgItem(dialog, id);
    const std::wstring text = VSK::GetWindowTextString(control);
    if (text.empty()) return;
    RECT rect = ControlRect(dialog, id);
    // A control 13 pixels high whose text wraps to 39 pixels gives a grow of 26. Zero or less
    // means the text already fits, and the layout stays as it is.
    const int grow = WrappedTextHeight(control, text, rect.right - rect.left) - (rect.bottom - rect.top);
    if (grow <= 0) return;
    rect.bottom += grow;
    Place(control, rect);
    std::vector<HWND> below;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT other{};
        GetWindowRect(child, &other);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&other), 2);
        // Growing moves only the bottom edge, so rect.top is still the old top. A control on the
        // same row, with an equal top, stays where it is.
        if (child != control && other.top > rect.top)
            SetWindowPos(child, nullptr, other.left, other.top + grow, 0, 0, KeepOthers | SWP_NOSIZE);
    }
    RECT window{};
    GetWindowRect(dialog, &window);
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + grow,
                 KeepOthers | SWP_NOMOVE);
}

}  // namespace Tavrin

namespace Tavrin {

void FillCombo(HWND dialog, HWND combo, const std::vector<VSK::String>& texts)
{
    constexpr int Spare = 8;
    LRESULT widest = SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0);
    const HDC dc = GetDC(dialog);
    const HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    for (const VSK::String& text : texts) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.CStr(), static_cast<int>(text.Length()), &extent);
        // The limit starts at the present dropped width, so the list is never narrowed. From 100,
        // texts of 90, 120 and 118 pixels set the width once, to 128: 120 exceeds 100, and 118
        // does not exceed 120.
        if (extent.cx > widest) {
            SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(extent.cx + Spare), 0);
            widest = extent.cx;
        }
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.CStr()));
    }
    SelectObject(dc, previous);
    ReleaseDC(dialog, dc);
}

}  // namespace Tavrin
