#pragma once

// The box (1077) with which most step panes mark their step done: ticking it asks the pane's
// model whether its values pass and then whether the step may be applied, and stores the
// model's done setting; a refusal is told in a balloon at the box. The box itself shows the
// done setting through the pane's model-changed slot.

#include <cstdint>

#include "platform/win32/windows_types.h"

namespace Tavrin {

class ModelBaseNoTpl;
class StepDlgModelHandler;

inline constexpr int StepDoneBoxId = 1077;

// The box of `pane` (the window of `handler`) was clicked.
void OnDoneClicked(StepDlgModelHandler& handler, HWND pane, std::int32_t doneSetting);
// The done setting cleared when it is set and not locked; true when it was.
bool ClearDone(ModelBaseNoTpl& model, std::int32_t doneSetting);

}  // namespace Tavrin
