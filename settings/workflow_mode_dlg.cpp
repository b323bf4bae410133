/*
 * Copies the caller's bool into the check box when the dialog opens and writes it back on OK, so
 * the pointer must outlive the dialog.
 */
#include "settings/workflow_mode_dlg.h"

namespace Tavrin {

LRESULT WorkflowModeDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    CenterWindow();
    CheckDlgButton(EnableBox, *Enabled ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

LRESULT WorkflowModeDlg::OnOk(WORD, WORD id, HWND, BOOL&)
{
    *Enabled = IsDlgButtonChecked(EnableBox) == BST_CHECKED;
    EndDialog(id);
    return 0;
}

LRESULT WorkflowModeDlg::OnCancel(WORD, WORD id, HWND, BOOL&)
{
    EndDialog(id);
    return 0;
}

}  // namespace Tavrin
