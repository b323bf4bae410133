#pragma once

// What a view copies: its graph as an image (Choice 0) or its table (Choice 1), chosen with
// two radio buttons of the dialog resource the caller names. The caller reads Choice after the
// run.

#include <memory>

#include "controls/dialog_base.h"
#include "platform/owl/button.h"

namespace Tavrin {

class ResultsViewCopyDlg : public VSK::DialogBase {
public:
    static constexpr int GraphRadio = 1038;
    static constexpr int TableRadio = 1039;
    // The cuvette calibration view's copy dialog.
    static constexpr int CuvetteCopyResource = 121;

    // A Choice of 2 is taken as 0, any other but 0 as 1.
    ResultsViewCopyDlg(OWL::TWindow* parent, int resourceId, int choice);
    ~ResultsViewCopyDlg() override;

    int Choice;

protected:
    void SetupWindow() override;

private:
    void Show();
    void GraphChosen();
    void TableChosen();

    std::unique_ptr<OWL::TRadioButton> m_graph;
    std::unique_ptr<OWL::TRadioButton> m_table;

    DECLARE_RESPONSE_TABLE(ResultsViewCopyDlg);
};

}  // namespace Tavrin
