/*
 * Runs a one-number dialog: the base value is scaled into the unit for display, and OK scales the
 * typed number back through the caller's pointer, which must outlive the dialog.
 */
#include "settings/edit_bolus_dlg.h"

#include <cmath>

#include "foundation/number_format.h"
#include "foundation/window_text.h"

namespace Tavrin {

LRESULT EditBolusDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    SetWindowTextDouble(GetDlgItem(ValueEdit), Unit.FromBaseValue(*Value));
    SetDlgItemText(UnitLabel, Unit.GetText().c_str());
    return TRUE;
}

double EditBolusDlg::TypedValue() const { return ParseDouble(GetDlgItemString(ValueEdit).CStr()); }

LRESULT EditBolusDlg::OnValueChanged(WORD, WORD, HWND, BOOL&)
{
    EnableDlgItem(IDOK, !std::isnan(TypedValue()));
    return 0;
}

LRESULT EditBolusDlg::OnOk(WORD, WORD id, HWND, BOOL&)
{
    const double typed = TypedValue();
    // Tested again here, so a NaN is never written and the dialog stays open.
    if (std::isnan(typed)) return 0;
    *Value = typed * VSK::PrefixMultiplier(Unit.GetPrefix());
    EndDialog(id);
    return 0;
}

LRESULT EditBolusDlg::OnCancel(WORD, WORD id, HWND, BOOL&)
{
    EndDialog(id);
    return 0;
}

}  // namespace Tavrin
