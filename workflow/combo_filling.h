#pragma once

// How the step panes fill a drop-down list: each text added in turn, the open list widened to
// show the widest of them in the default GUI font.

#include <vector>

#include "foundation/wide_string.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

void FillComboWithTexts(HWND pane, HWND combo, const std::vector<VSK::String>& texts);

}  // namespace Tavrin
