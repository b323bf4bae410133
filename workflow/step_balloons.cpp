/*
 * Builds a warning balloon, anchors it to a control and hands its lifetime to the balloon itself;
 * the other overloads only look up the texts.
 */
#include "workflow/step_balloons.h"

#include <string>

#include "controls/balloon_help.h"
#include "platform/win32/icons.h"
#include "platform/win32/window.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

// Delete-on-close is what lets ShowBalloon drop its pointer once creation has succeeded.
constexpr DWORD BalloonOptions = WTL::BalloonCloseButton | WTL::BalloonShadow | WTL::BalloonCloseOnClick |
                                 WTL::BalloonDeleteOnClose;
// The style bit a check box's button style has and a push button's lacks.
constexpr LONG_PTR CheckStyleBit = 0x2;
constexpr int CheckAnchorInset = 7;

// The class name must be tested too, since other classes use the same bit differently.
// BS_AUTOCHECKBOX is 3 and has the bit; BS_DEFPUSHBUTTON is 1 and lacks it.
bool IsCheckBox(HWND control)
{
    wchar_t name[16] = {};
    GetClassNameW(control, name, 16);
    return std::wstring(name) == L"Button" && (GetWindowLongPtrW(control, GWL_STYLE) & CheckStyleBit) != 0;
}

}  // namespace

void ShowBalloon(HWND control, const VSK::String& title, const VSK::String& text)
{
    WTL::CBalloonHelp::Anchor anchor(control);
    if (IsCheckBox(control)) {
        // Clears the anchor made from the control, so that only the window and the 7-pixel offsets
        // apply.
        anchor = {};
        anchor.window = control;
        anchor.offsetX = anchor.offsetY = CheckAnchorInset;
    }
    auto* balloon = new WTL::CBalloonHelp;
    balloon->SetAnchor(anchor);
    balloon->SetIconFromResource(IDI_WARNING);
    // A balloon that could not be made does not delete itself.
    if (!balloon->Create(control, title.CStr(), text.CStr(), nullptr, BalloonOptions, nullptr, 0,
                         WTL::BalloonDefaultLayout))
        delete balloon;
}

void ShowBalloon(HWND control, const IdStringPair& status) { ShowBalloon(control, status.title, status.message); }

void ShowWarningBalloonRes(HWND control, UINT titleId, UINT textId)
{
    ShowBalloon(control, ModuleText(titleId), ModuleText(textId));
}

}  // namespace Tavrin
