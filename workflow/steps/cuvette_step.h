#pragma once

// Step 5, the cuvette calibration: the conversion from calibrated conductance to volume found in
// the Cuvette Calibration View, 1 µL = slope × 1 conductance unit + offset, and "Apply cuvette
// calibration". The conductance unit is the conductance calibration's.

#include <cstdint>

#include "workflow/step_dlg_base.h"

namespace Tavrin {

class CuvetteStep final : public StepDlgBase<CuvetteStep, 5> {
public:
    enum { IDD = 138 };
    static constexpr std::int32_t ModelKind = 5;
    static constexpr int Instructions = 1074;
    static constexpr int SlopeEdit = 1113;
    static constexpr int SlopeUnit = 1111;
    static constexpr int OffsetEdit = 1114;
    static constexpr int Separator = 1072;
    static constexpr std::int32_t SlopeId = 15;
    static constexpr std::int32_t OffsetId = 16;
    static constexpr std::int32_t DoneId = 17;
    static constexpr std::int32_t VolumeUnitId = 33;

    explicit CuvetteStep(TavrinDocument* document);

    BEGIN_MSG_MAP(CuvetteStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_CODE_HANDLER(EN_CHANGE, OnEditChange)
        COMMAND_HANDLER(StepDoneBoxId, BN_CLICKED, OnDone)
        CHAIN_MSG_MAP(StepDlgBase)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(CuvetteStep)
        DLGRESIZE_CONTROL(Instructions, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(Separator, WTL::DLSZ_SIZE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists();

    void OnModelChanged(const SettingIdSet& changed) override;

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEditChange(WORD, WORD id, HWND, BOOL& handled);
    LRESULT OnDone(WORD, WORD, HWND, BOOL&);
    // The conductance calibration's unit, read at the moment (its model made when absent).
    VSK::PrefixedUnit ConductanceUnit() const;
    // The prefix factors of the volume unit and of the slope's unit, volume per conductance.
    double VolumeFactor() const;
    double SlopeFactor() const;

    bool m_updatingFromEdit = false;
};

}  // namespace Tavrin
