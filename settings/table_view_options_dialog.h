#pragma once

// The column options of the Hemodynamics Table: one check box per haemodynamic parameter (each
// with a balloon that tells what it measures), the summary pane, and buttons that check or
// clear them all. It edits the table settings model it is given (kind 12: setting 55 the
// parameters shown, 56 the summary pane); parameters that the workflow leaves out stay cleared
// and disabled, and keep their place in setting 55.

#include <memory>
#include <vector>

#include "controls/balloon_check_box.h"
#include "controls/bmp_txt_button.h"
#include "controls/dialog_separator.h"
#include "foundation/pointer_array.h"
#include "platform/owl/dialog.h"

namespace Tavrin {

class Model;
class ModelBaseNoTpl;

class TableViewOptionsDialog : public OWL::TDialog {
public:
    static constexpr int ResourceId = 118;
    static constexpr int SummaryBox = 1034;

    // One row of the parameter table: its check box, the parameter, and the string-table texts
    // of its balloon (a title of 0 is the parameter's long name).
    struct Row {
        int control;
        std::int32_t parameter;
        unsigned text;
        unsigned title;
    };
    static const std::vector<Row>& Rows();

    // `mode` is the view's and unused here.
    TableViewOptionsDialog(OWL::TWindow* parent, std::shared_ptr<Model> settings, int mode);
    ~TableViewOptionsDialog() override;

    VSKControls::TBalloonCheckBox& Box(int row) const { return *m_boxes[row]; }

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    ModelBaseNoTpl& Settings() const;
    // The parameters the workflow leaves out.
    std::vector<std::int32_t> Unavailable() const;
    void TransferIn();
    void CheckAvailable(bool check);
    void CheckAll() { CheckAvailable(true); }
    void UncheckAll() { CheckAvailable(false); }
    void Help();

    std::shared_ptr<Model> m_settings;
    std::unique_ptr<VSKControls::TBmpTxtButton> m_help;
    std::unique_ptr<VSKControls::DialogSeparator> m_displayedTitle;
    std::unique_ptr<VSKControls::DialogSeparator> m_summaryTitle;
    CIArray<VSKControls::TBalloonCheckBox> m_boxes;

    DECLARE_RESPONSE_TABLE(TableViewOptionsDialog);
};

}  // namespace Tavrin
