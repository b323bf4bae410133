#pragma once

// The modifier bits of a mouse gesture: the left Control and the left Shift key only.

#include "platform/win32/input.h"
#include "platform/win32/system_metrics.h"
#include "tableview/grid_selection.h"

namespace TVF_Grid {

inline unsigned GestureModifiers()
{
    unsigned bits = 0;
    if (GetAsyncKeyState(VK_LCONTROL) < 0) bits |= GestureBits::Control;
    if (GetAsyncKeyState(VK_LSHIFT) < 0) bits |= GestureBits::Shift;
    return bits;
}

// The primary button is down (the right one when the buttons are swapped).
inline bool PrimaryButtonDown(UINT modifiers)
{
    return (modifiers & (GetSystemMetrics(SM_SWAPBUTTON) != 0 ? MK_RBUTTON : MK_LBUTTON)) != 0;
}

}  // namespace TVF_Grid
