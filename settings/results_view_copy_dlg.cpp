/*
 * Keeps the two radio buttons and the public Choice in step: a click sets Choice, then Show
 * redraws both buttons from it, so Choice is the one state that counts.
 */
#include "settings/results_view_copy_dlg.h"

namespace Tavrin {

// clang-format off
DEFINE_RESPONSE_TABLE1(ResultsViewCopyDlg, VSK::DialogBase)
EV_BN_CLICKED(GraphRadio, GraphChosen),
EV_BN_CLICKED(TableRadio, TableChosen),
EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;
// clang-format on

ResultsViewCopyDlg::ResultsViewCopyDlg(OWL::TWindow* parent, int resourceId, int choice)
    : VSK::DialogBase(parent, resourceId),
      Choice(choice),
      m_graph(std::make_unique<OWL::TRadioButton>(this, GraphRadio)),
      m_table(std::make_unique<OWL::TRadioButton>(this, TableRadio))
{
}

ResultsViewCopyDlg::~ResultsViewCopyDlg() = default;

void ResultsViewCopyDlg::SetupWindow()
{
    VSK::DialogBase::SetupWindow();
    // The order matters: 2 becomes 0 before the next line turns whatever is not 0 into 1. So 2
    // gives 0, while 3 and -1 give 1.
    if (Choice == 2) Choice = 0;
    if (Choice != 0) Choice = 1;
    Show();
}

void ResultsViewCopyDlg::Show()
{
    m_graph->SetCheck(Choice == 0 ? BST_CHECKED : BST_UNCHECKED);
    m_table->SetCheck(Choice == 0 ? BST_UNCHECKED : BST_CHECKED);
}

void ResultsViewCopyDlg::GraphChosen()
{
    Choice = 0;
    Show();
}

void ResultsViewCopyDlg::TableChosen()
{
    Choice = 1;
    Show();
}

}  // namespace Tavrin
