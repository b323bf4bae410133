/*
 * Lets the combo box paint itself, then draws a prompt over it if nothing is selected. The prompt
 * is never a list entry, so selection indices are unaffected.
 */
#include "workflow/choose_combo.h"

#include "platform/win32/controls.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_colors.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

constexpr UINT ChooseText = 262;
constexpr int TextIndent = 4;

}  // namespace

LRESULT ChooseCombo::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    DefWindowProc();
    if (::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0) >= 0) return 0;
    // The default painting has already validated the update region, so a BeginPaint DC would clip
    // the prompt away.
    const HDC dc = ::GetWindowDC(m_hWnd);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    const VSK::String& text = ModuleText(ChooseText);
    RECT measured{};
    DrawTextW(dc, text.CStr(), -1, &measured, DT_CALCRECT);
    RECT client{};
    GetClientRect(&client);
    const int height = measured.bottom - measured.top;
    // Centres the text vertically: a client height of 22 and a text height of 16 put it 3 pixels
    // down.
    RECT place{client.left + TextIndent, client.top + (client.bottom - client.top - height) / 2, client.right,
               client.bottom};
    SetBkMode(dc, TRANSPARENT);
    if (IsWindowEnabled() == FALSE) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.CStr(), -1, &place, DT_SINGLELINE);
    SelectObject(dc, previous);
    ::ReleaseDC(m_hWnd, dc);
    return 0;
}

}  // namespace Tavrin
