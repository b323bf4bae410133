/*
 * Ties member controls to the controls of dialog resource 520 by their ids, then fills them in
 * SetupWindow, when their windows exist.
 */
#include "examples/gallery/loop_parameters_dialog.h"

#include "platform/win32/window_position.h"

namespace gallery::controls {

LoopParametersDialog::LoopParametersDialog()
    : OWL::TDialog(nullptr, 520),
      parameters(this, ParametersSeparator),
      shown(this, Shown),
      display(this, DisplaySeparator),
      markers(this, Markers),
      labels(this, Labels)
{
}

void LoopParametersDialog::SetupWindow()
{
    // The base class goes first because it sets up the child controls' windows, which the calls
    // below fill.
    OWL::TDialog::SetupWindow();
    shown.AddHeader(L"Pressures", 1000);
    for (const wchar_t* name : {L"ESP", L"EDP", L"Pmax", L"Pmin", L"dP/dt max"}) shown.AddItem(name);
    shown.AddHeader(L"", 1001);
    shown.AddHeader(L"Volumes", 1002);
    shown.AddItem(L"ESV");
    shown.AddItem(L"EDV");
    shown.SetFirstCheckable(1);
    // With 1 as the first checkable position, bit 0 stands for position 1: ESP, EDP, Pmax and
    // dP/dt max are ticked, and the clear bit 3 leaves Pmin out.
    VSK::Bitset chosen;
    *chosen.MutableWord(0) = 0b10111;  // positions 1-3 and 5
    shown.SetSelection(chosen);
    markers.Check();
    markers.SetBalloonText(L"Loop markers",
                           L"Marks the start of every analysed loop on the vazor, with its "
                           L"number, so that a loop of the table can be found in the recording.");
    // Away from the screen's edges, where balloons would be shifted.
    SetWindowPos(nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace gallery::controls
