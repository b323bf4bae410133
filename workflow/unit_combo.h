#pragma once

// A step pane's drop-down list of units for the values it shows, and the label that repeats the
// unit beside another edit.

#include <optional>
#include <vector>

#include "foundation/si_prefix.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

// The texts of the choices, in their order.
void FillUnitCombo(HWND pane, int combo, const std::vector<VSK::PrefixedUnit>& choices);
// The label says the unit's text; the list selects it, or nothing when it is not a choice.
void ShowUnit(HWND pane, int combo, int label, const VSK::PrefixedUnit& unit,
              const std::vector<VSK::PrefixedUnit>& choices);
// The choice the list selects; none without a selection among them.
std::optional<VSK::PrefixedUnit> ChosenUnit(HWND pane, int combo, const std::vector<VSK::PrefixedUnit>& choices);

}  // namespace Tavrin
