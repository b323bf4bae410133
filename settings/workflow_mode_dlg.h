#pragma once

// The workflow switched on or off: a white dialog with the check box "Enable Tavrin Workflow",
// centred over its owner inside the monitor's work area. OK sets the caller's switch to the
// box; Cancel leaves it.

#include "platform/atl/dialog_impl.h"
#include "settings/white_dialog.h"

namespace Tavrin {

class WorkflowModeDlg : public ATL::CDialogImpl<WorkflowModeDlg>, public VSK::WhiteDlg<WorkflowModeDlg> {
public:
    enum { IDD = 123 };
    static constexpr int EnableBox = 1069;

    explicit WorkflowModeDlg(bool* enabled) : Enabled(enabled) {}

    BEGIN_MSG_MAP(WorkflowModeDlg)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_ID_HANDLER(IDOK, OnOk)
        COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
        CHAIN_MSG_MAP(VSK::WhiteDlg<WorkflowModeDlg>)
    END_MSG_MAP()

    bool* Enabled;

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnOk(WORD, WORD, HWND, BOOL&);
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
};

}  // namespace Tavrin
