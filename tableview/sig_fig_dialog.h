#pragma once

// "Format Column": the number of significant figures for a table column, and whether it applies
// to all columns. The caller presets both, runs the dialog and reads them back after OK.

#include <memory>

#include "controls/dialog_base.h"
#include "controls/validating_edit.h"
#include "platform/owl/button.h"
#include "platform/owl/up_down.h"

namespace TableView {

class SigFigDialog : public VSK::DialogBase {
public:
    static constexpr int ResourceId = 1004;
    static constexpr int FiguresEdit = 1001;
    static constexpr int ApplyToAllBox = 1002;
    static constexpr int FiguresSpin = 1003;
    // The figures OK takes: a double has no more significant digits than this.
    static constexpr int MostFigures = 17;

    explicit SigFigDialog(OWL::TWindow* parent);
    ~SigFigDialog() override;

    int GetSignificantFigures() const { return m_significantFigures; }
    void SetSignificantFigures(int figures) { m_significantFigures = figures; }
    bool GetApplyToAll() const { return m_applyToAll; }
    void SetApplyToAll(bool all) { m_applyToAll = all; }

protected:
    void SetupWindow() override;
    // Takes the edit's text as it stands, past the edit's range check: a number typed or
    // pasted beyond the spin's range is kept, within 0 to 17.
    void CmOk() override;

private:
    std::unique_ptr<IntEdit> m_figures;
    std::unique_ptr<OWL::TCheckBox> m_applyToAllBox;
    std::unique_ptr<OWL::TUpDown> m_spin;
    int m_significantFigures = 4;
    bool m_applyToAll = false;

    DECLARE_RESPONSE_TABLE(SigFigDialog);
};

// The figures a text gives: its leading decimal number, read saturating and held within
// 0 to SigFigDialog::MostFigures; 0 for a text without one.
int ReadSignificantFigures(const wchar_t* text);

}  // namespace TableView
