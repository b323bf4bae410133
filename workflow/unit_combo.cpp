/*
 * Connects a step pane's unit list with the choices behind it by position alone: entry n of the
 * combo box is choice n. The same vector, in the same order, therefore has to be passed for
 * filling, showing and reading.
 */
#include "workflow/unit_combo.h"

#include "foundation/wide_string.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/window.h"
#include "workflow/step_pane_layout.h"
#include "workflow/unit_choices.h"

namespace Tavrin {

void FillUnitCombo(HWND pane, int combo, const std::vector<VSK::PrefixedUnit>& choices)
{
    std::vector<VSK::String> texts;
    for (const VSK::PrefixedUnit& unit : choices) texts.emplace_back(unit.GetText().c_str());
    FillCombo(pane, GetDlgItem(pane, combo), texts);
}

void ShowUnit(HWND pane, int combo, int label, const VSK::PrefixedUnit& unit,
              const std::vector<VSK::PrefixedUnit>& choices)
{
    SetDlgItemTextW(pane, label, unit.GetText().c_str());
    // A unit that is no choice gives -1, which CB_SETCURSEL takes as clearing the selection.
    SendDlgItemMessageW(pane, combo, CB_SETCURSEL, static_cast<WPARAM>(FindUnitChoice(choices, unit)), 0);
}

std::optional<VSK::PrefixedUnit> ChosenUnit(HWND pane, int combo, const std::vector<VSK::PrefixedUnit>& choices)
{
    const auto position = SendDlgItemMessageW(pane, combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected.
    if (position < 0 || position >= static_cast<LRESULT>(choices.size())) return std::nullopt;
    return choices[static_cast<std::size_t>(position)];
}

}  // namespace Tavrin
