#pragma once

// The analysis settings dialog of "Tavrin|Settings...": data sources, analysis region, tau
// model, loop detection (from ECG events or the pressure signal, with its minimum peak height
// and period), stroke volume, end-systole detection and ejection fraction, edited on working
// copies of the set-up and tau models beside a live preview. Every change it handles is written
// to the copies at once; the two numbers are checked as they are typed and marked when wrong,
// and OK is refused while a number is wrong, the channels are the same or they would read the
// module's own analysis. The caller writes the copies back after OK.

#include <array>
#include <memory>

#include "controls/bmp_txt_button.h"
#include "controls/dialog_base.h"
#include "controls/error_provider.h"
#include "foundation/si_prefix.h"
#include "settings/data_preview.h"
#include "settings/ecg_sources.h"
#include "platform/owl/button.h"
#include "platform/owl/combo_box.h"
#include "platform/owl/edit.h"
#include "platform/owl/static.h"

namespace Tavrin {

class Model;
class ModelBaseNoTpl;
class TavrinDocument;

class TavrinSetupDialog : public VSK::DialogBase {
public:
    static constexpr int ResourceId = 134;
    static constexpr int PreviewPlace = 1130;

    // `mode` is the document's and unused here.
    TavrinSetupDialog(OWL::TWindow* parent, TavrinDocument& document, int mode, std::shared_ptr<Model> setup,
                      std::shared_ptr<Model> tau);
    ~TavrinSetupDialog() override;

    IDataPreview& GetPreview() const { return *m_preview; }
    const EcgSourceList& GetEcgSources() const { return m_ecgSources; }

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    // How a typed number reads: 0 valid, 1 not a number, 2 out of range; the value in the
    // stored unit.
    struct ParsedValue {
        int status;
        double stored;
    };

    ModelBaseNoTpl& Setup() const;
    ModelBaseNoTpl& Tau() const;
    void BuildEcgSources();
    void TransferSettingsToControls();
    // Controls to the copies, then the preview refreshed.
    void Apply();
    void ShowPressureUnit();
    void ShowPeakHeight(double stored);
    void ShowMinimumPeriod(double stored);
    ParsedValue ParsePeakHeight() const;
    ParsedValue ParseMinimumPeriod() const;
    void EnableDetectionControls(bool ecg);
    // The channel a combo box chooses; none without a selection.
    static std::int32_t ChosenChannel(const OWL::TComboBox& combo);
    VSK::PrefixedUnit PressureUnit() const;

    void PressureChannelChanged();
    void VolumeChannelChanged();
    void PeriodUnitChanged();
    void PressureDetectionChosen();
    void EcgDetectionChosen();
    void PeakHeightTyped();
    void PeriodTyped();
    void PeakHeightLeft();
    void PeriodLeft();
    void ApplyChange() { Apply(); }
    void Help();

    TavrinDocument& m_document;
    std::unique_ptr<VSKControls::TBmpTxtButton> m_help;
    std::unique_ptr<OWL::TComboBox> m_pressure;
    std::unique_ptr<OWL::TComboBox> m_volume;
    std::unique_ptr<OWL::TRadioButton> m_wholeChannel;
    std::unique_ptr<OWL::TRadioButton> m_selection;
    std::unique_ptr<OWL::TComboBox> m_tauModel;
    std::unique_ptr<OWL::TEdit> m_minimumPeriod;
    std::unique_ptr<OWL::TEdit> m_peakHeight;
    std::unique_ptr<VSKControls::StaticTextErrorProvider> m_peakHeightUnit;
    std::unique_ptr<OWL::TStatic> m_peakHeightLabel;
    std::unique_ptr<OWL::TStatic> m_periodLabel;
    std::unique_ptr<VSKControls::ErrorProvider> m_periodError;
    std::unique_ptr<OWL::TComboBox> m_periodUnit;
    std::unique_ptr<OWL::TRadioButton> m_pressureDetection;
    std::unique_ptr<OWL::TRadioButton> m_ecgDetection;
    std::unique_ptr<OWL::TComboBox> m_qrsSource;
    std::unique_ptr<OWL::TStatic> m_qrsLabel;
    std::array<std::unique_ptr<OWL::TRadioButton>, 6> m_methods;
    EcgSourceList m_ecgSources;
    bool m_updating = false;
    std::shared_ptr<Model> m_setup;
    std::shared_ptr<Model> m_tau;
    std::unique_ptr<IDataPreview> m_preview;

    DECLARE_RESPONSE_TABLE(TavrinSetupDialog);
};

}  // namespace Tavrin
