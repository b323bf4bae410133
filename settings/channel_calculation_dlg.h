#pragma once

// The dialog of the channel calculation "Tavrin": which loop parameter the channel shows, and
// its display scale (top and bottom in the parameter's unit, decimal places, automatic
// scaling). It edits the settings it is given; nothing typed is refused.

#include <memory>

#include "controls/bmp_txt_button.h"
#include "controls/dialog_base.h"
#include "document/channelcalc/channel_calculation_settings.h"
#include "platform/com/com_ptr.h"
#include "platform/owl/button.h"
#include "platform/owl/combo_box.h"
#include "platform/owl/edit.h"
#include "platform/owl/static.h"
#include "platform/owl/up_down.h"

namespace Tavrin {

class TavrinData;
class TavrinDocument;

class TavrinChannelCalculationDlg : public VSK::DialogBase {
public:
    static constexpr int ResourceId = 119;
    static constexpr int MostDecimalPlaces = 6;

    // `word` is the caller's and unused here.
    TavrinChannelCalculationDlg(OWL::TWindow* parent, ULONG word, IUnknown* hostDocument,
                                TavrinChannelCalculationSettings& settings);
    ~TavrinChannelCalculationDlg() override;

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    void WriteControls();
    void ReadControls();
    void EnableScaleControls();
    void ShowUnits();
    // The chosen parameter with the loop data's source channels and their titles.
    void AssignParameter();
    double PrefixScale() const;

    bool DecimalPlacesStepped(NMUPDOWN& change);
    void DecimalPlacesTyped();
    void AutoScaleToggled();
    void ParameterChanged();
    void Help();

    ComPtr<IUnknown> m_hostDocument;
    TavrinDocument* m_document = nullptr;
    TavrinChannelCalculationSettings& m_settings;
    TavrinData* m_loopData = nullptr;
    std::unique_ptr<OWL::TComboBox> m_parameter;
    std::unique_ptr<OWL::TCheckBox> m_autoScale;
    std::unique_ptr<OWL::TEdit> m_top;
    std::unique_ptr<OWL::TEdit> m_bottom;
    std::unique_ptr<OWL::TStatic> m_topUnit;
    std::unique_ptr<OWL::TStatic> m_bottomUnit;
    std::unique_ptr<OWL::TStatic> m_topLabel;
    std::unique_ptr<OWL::TStatic> m_bottomLabel;
    std::unique_ptr<OWL::TEdit> m_decimalPlaces;
    std::unique_ptr<OWL::TUpDown> m_upDown;
    std::unique_ptr<VSKControls::TBmpTxtButton> m_help;
    bool m_updating = false;

    DECLARE_RESPONSE_TABLE(TavrinChannelCalculationDlg);
};

}  // namespace Tavrin
