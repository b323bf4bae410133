#pragma once

// The base of the two dual-channel calibration steps: a step pane whose groups the engine runs
// from the pane's table, with the model-handler slots and commands routed to it. T supplies
// IDD, ModelKind and Table(), and may hide BeforeFill, which runs while the models are quiet
// before the pane first shows their values.

#include <cstdint>
#include <utility>

#include "document/models/model_base_no_tpl.h"
#include "workflow/step_dlg_base.h"
#include "workflow/steps/duo_calibration_engine.h"

namespace Tavrin {

template <class T, int N, class Accessors>
class DuoCalibrationStep : public StepDlgBase<T, N> {
public:
    using Base = StepDlgBase<T, N>;

    DuoCalibrationStep(TavrinDocument* document, std::int32_t modelKind, Accessors settings)
        : Base(document, modelKind), m_settings(std::move(settings)), m_engine(T::Table(), m_settings, document, *this)
    {
    }

    BEGIN_MSG_MAP(DuoCalibrationStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_CODE_HANDLER(EN_CHANGE, OnValueEditChange)
        COMMAND_CODE_HANDLER(BN_CLICKED, OnClicked)
        COMMAND_CODE_HANDLER(CBN_SELCHANGE, OnSelChange)
        CHAIN_MSG_MAP(Base)
    END_MSG_MAP()

    // 1104, the fourth group's separator, is the admittance pane's only.
    BEGIN_DLGRESIZE_MAP(DuoCalibrationStep)
        DLGRESIZE_CONTROL(1074, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1072, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1073, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1099, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1100, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1101, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1102, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1104, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1082, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1234, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1071, WTL::DLSZ_MOVE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists() { return DuoPaneLists(); }

    void OnModelChanged(const SettingIdSet& changed) override { m_engine.OnModelsChanged(changed); }
    void OnWarningShown() override { m_engine.RefreshSampledValues(); }
    void OnDestroy() override
    {
        m_engine.RevertInvalidModels();
        Base::OnDestroy();
    }
    void RefreshFromModel() override
    {
        for (const std::int32_t kind : T::Table().modelKinds)
            if (ModelBaseNoTpl* model = m_engine.ModelOf(kind)) this->ReplayModel(*model);
        Base::RefreshFromModel();
    }

protected:
    void BeforeFill() {}
    Accessors& Settings() { return m_settings; }
    DuoCalibrationEngine& Engine() { return m_engine; }

private:
    // The separators span the first description, the engine starts and fills the controls, then
    // the base's start.
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        for (const int id : DuoSeparators()) this->StretchToAnchor(id);
        m_engine.Start(this->m_hWnd);
        m_engine.InitFromModels([this] { static_cast<T*>(this)->BeforeFill(); });
        this->OnDocumentChanged(0);
        const LRESULT started = Base::OnInitDialog(message, wParam, lParam, handled);
        m_engine.ShowGroupImages();
        return started;
    }
    LRESULT OnValueEditChange(WORD, WORD id, HWND, BOOL& handled)
    {
        handled = m_engine.OnEditChange(id) ? TRUE : FALSE;
        return 0;
    }
    LRESULT OnClicked(WORD, WORD id, HWND, BOOL& handled)
    {
        handled = m_engine.OnClicked(id) ? TRUE : FALSE;
        return 0;
    }
    LRESULT OnSelChange(WORD, WORD id, HWND, BOOL& handled)
    {
        handled = m_engine.OnSelChange(id) ? TRUE : FALSE;
        return 0;
    }

    Accessors m_settings;
    DuoCalibrationEngine m_engine;
};

}  // namespace Tavrin
