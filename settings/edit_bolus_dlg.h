#pragma once

// The parallel-conductance editor of the saline calibration: a white dialog with one number in
// the unit it is given. OK, enabled only while the text is a number, writes the number back in
// the base unit; Cancel leaves it.

#include "foundation/si_prefix.h"
#include "platform/atl/dialog_impl.h"
#include "settings/white_dialog.h"

namespace Tavrin {

class EditBolusDlg : public ATL::CDialogImpl<EditBolusDlg>,
                     public VSK::WhiteDlg<EditBolusDlg>,
                     public VSK::WTLUtils<EditBolusDlg> {
public:
    enum { IDD = 143 };
    static constexpr int ValueEdit = 1131;
    static constexpr int UnitLabel = 1133;

    // The value in base units, shown in `unit`.
    EditBolusDlg(double* value, const VSK::PrefixedUnit& unit) : Value(value), Unit(unit) {}

    BEGIN_MSG_MAP(EditBolusDlg)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_HANDLER(ValueEdit, EN_CHANGE, OnValueChanged)
        COMMAND_ID_HANDLER(IDOK, OnOk)
        COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
        CHAIN_MSG_MAP(VSK::WhiteDlg<EditBolusDlg>)
    END_MSG_MAP()

    double* Value;
    VSK::PrefixedUnit Unit;

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnValueChanged(WORD, WORD, HWND, BOOL&);
    LRESULT OnOk(WORD, WORD, HWND, BOOL&);
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
    double TypedValue() const;
};

}  // namespace Tavrin
