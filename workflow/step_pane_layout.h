#pragma once

// Layout helpers of the step panes: each moves or sizes one control of a pane and keeps the
// edges it is not asked to change.

#include <vector>

#include "foundation/wide_string.h"
#include "platform/win32/gdi.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

// The control's rectangle in the dialog's client coordinates; empty without the control.
RECT ControlRect(HWND dialog, int id);
// The control spans the anchor's width, one pixel beyond it on each side.
void StretchToAnchor(HWND dialog, int id, int anchorId);
// The control spans the anchor's height, one pixel beyond it above and below.
void StretchDownToAnchor(HWND dialog, int id, int anchorId);
// An italic font of the icon-title font's face at the height of the control's font; the caller
// deletes it.
HFONT CreateItalicFont(HWND control);
// A text control grows to the height of its word-wrapped text (never shrinks); the controls
// below its top edge move down by what it grew, and the dialog grows as much. Nothing for a
// control without text.
void FitTextControl(HWND dialog, int id);
// Adds the texts to the combo box in their order, its drop-down list widened to the widest of
// them in the default GUI font (measured in the dialog) with 8 pixels to spare.
void FillCombo(HWND dialog, HWND combo, const std::vector<VSK::String>& texts);

}  // namespace Tavrin
