/*
 * Lets the user pick a loop parameter and its display scale, writing into the settings object the
 * caller passed. SetupWindow fills the controls from the settings; the decimal places handlers
 * read all the scale controls back, correct the count and write them again. The scale is stored
 * without a prefix and shown divided by the prefix of the current unit, so that unit must be in
 * the settings before either direction runs. CanClose makes the last read and assigns the
 * parameter with its source channels.
 */
#include "settings/channel_calculation_dlg.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "analysis/loop_data_lookup.h"
#include "document/loopdata/loop_parameter_names.h"
#include "document/loopdata/loop_parameter_units.h"
#include "document/loopdata/tavrin_data.h"
#include "foundation/number_format.h"
#include "host/host_calls.h"
#include "host/host_getters.h"
#include "settings/updating_flag.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

// The constructor binds the control objects to these ids, and the response table routes their
// notifications by them.
enum CalcDialogControl {
    CalcHelpButton = 9,
    DecimalPlacesEdit = 1045,
    AutoScaleBox = 1046,
    TopEdit = 1047,
    BottomEdit = 1048,
    TopUnit = 1049,
    BottomUnit = 1050,
    DecimalPlacesUpDown = 1051,
    TopLabel = 1052,
    BottomLabel = 1053,
    ParameterCombo = 1058,
};

// Both ends are included. SetupWindow stores each id as item data, so the code never relies on an
// item's place in the list to tell its parameter.
constexpr std::int32_t FirstParameter = 1;
constexpr std::int32_t LastParameter = 31;
// The longest text read as the count of decimal places.
constexpr std::size_t MostDecimalPlacesText = 99;

// The leading whole number of a text; 0 when it has none.
long LeadingInteger(const std::wstring& text)
{
    // "12abc" gives 12 and "3.7" gives 3; a number too large for a long fails the read and gives
    // 0.
    std::wistringstream in(text.substr(0, MostDecimalPlacesText));
    long value = 0;
    return in >> value ? value : 0;
}

// The leading number of a text; 0 when it has none.
double NumberOrZero(const std::wstring& text)
{
    // ParseDouble's NaN becomes 0 here, so unreadable text cannot put a NaN into the stored scale.
    const double value = ParseDouble(text);
    return std::isnan(value) ? 0.0 : value;
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TavrinChannelCalculationDlg, VSK::DialogBase)
EV_COMMAND(CalcHelpButton, Help),
EV_UDN_DELTAPOS(DecimalPlacesUpDown, DecimalPlacesStepped),
EV_EN_CHANGE(DecimalPlacesEdit, DecimalPlacesTyped),
EV_BN_CLICKED(AutoScaleBox, AutoScaleToggled),
EV_CBN_SELCHANGE(ParameterCombo, ParameterChanged),
END_RESPONSE_TABLE;
// clang-format on

TavrinChannelCalculationDlg::TavrinChannelCalculationDlg(OWL::TWindow* parent, ULONG, IUnknown* hostDocument,
                                                         TavrinChannelCalculationSettings& settings)
    : VSK::DialogBase(parent, ResourceId),
      m_hostDocument(hostDocument),
      m_settings(settings),
      m_parameter(std::make_unique<OWL::TComboBox>(this, ParameterCombo)),
      m_autoScale(std::make_unique<OWL::TCheckBox>(this, AutoScaleBox)),
      m_top(std::make_unique<OWL::TEdit>(this, TopEdit)),
      m_bottom(std::make_unique<OWL::TEdit>(this, BottomEdit)),
      m_topUnit(std::make_unique<OWL::TStatic>(this, TopUnit)),
      m_bottomUnit(std::make_unique<OWL::TStatic>(this, BottomUnit)),
      m_topLabel(std::make_unique<OWL::TStatic>(this, TopLabel)),
      m_bottomLabel(std::make_unique<OWL::TStatic>(this, BottomLabel)),
      m_decimalPlaces(std::make_unique<OWL::TEdit>(this, DecimalPlacesEdit)),
      m_upDown(std::make_unique<OWL::TUpDown>(this, DecimalPlacesUpDown)),
      m_help(std::make_unique<VSKControls::TBmpTxtButton>(this, CalcHelpButton, VSK::String()))
{
    // The loop data leads to the module's document; a host document without it has neither.
    if (const ComPtr<ITavrinLoopData> loops = FindLoopData(hostDocument)) {
        // Loop data of another class gives null here. The pointer holds no reference, so the loop
        // data has to outlive the dialog by other means than this member.
        m_loopData = dynamic_cast<TavrinData*>(loops.Get());
        if (m_loopData != nullptr) m_document = m_loopData->Document();
    }
}

TavrinChannelCalculationDlg::~TavrinChannelCalculationDlg() = default;

void TavrinChannelCalculationDlg::SetupWindow()
{
    VSK::DialogBase::SetupWindow();
    // The unit is not stored with the settings: it is known before the scale is written in it.
    ShowUnits();
    WriteControls();
    EnableScaleControls();
    for (std::int32_t id = FirstParameter; id <= LastParameter; ++id)
        m_parameter->SetItemData(m_parameter->AddString(GetLoopParameterName(id, false).CStr()), id);
    // The first item is chosen when none carries the stored calcIndex.
    int chosen = 0;
    for (int item = 0; item < m_parameter->GetCount(); ++item)
        if (m_parameter->GetItemData(item) == m_settings.calcIndex) chosen = item;
    m_parameter->SetSelIndex(chosen);
    m_help->SetBitmap(VSKControls::TBmpTxtButton::HelpGlyph);
    m_help->SetTooltipText(ModuleText(VSKControls::TBmpTxtButton::HelpTooltip));
}

// Stored values are the shown ones times this factor: with the prefix m, 5 in the box is stored as
// 0.005.
double TavrinChannelCalculationDlg::PrefixScale() const { return VSK::PrefixMultiplier(m_settings.unit.GetPrefix()); }

void TavrinChannelCalculationDlg::WriteControls()
{
    // Setting an edit's text can raise the same change message as typing. The decimal places are
    // written first, so without the flag that message would have ReadControls replace the stored
    // scale with what the top and bottom boxes still show.
    const UpdatingFlag updating(m_updating);
    m_decimalPlaces->SetText(std::to_wstring(static_cast<long>(m_settings.decimalPlaces)).c_str());
    m_autoScale->SetCheck(m_settings.autoScale ? BST_CHECKED : BST_UNCHECKED);
    m_top->SetText(FormatDouble(m_settings.rangeTop / PrefixScale()).CStr());
    m_bottom->SetText(FormatDouble(m_settings.rangeBottom / PrefixScale()).CStr());
}

void TavrinChannelCalculationDlg::ReadControls()
{
    m_settings.decimalPlaces = static_cast<float>(LeadingInteger(m_decimalPlaces->GetText()));
    m_settings.autoScale = m_autoScale->IsChecked();
    // The text is read in the unit now in the settings. After ParameterChanged an unchanged 5
    // therefore takes its stored value from the new parameter's prefix.
    m_settings.rangeBottom = static_cast<float>(NumberOrZero(m_bottom->GetText()) * PrefixScale());
    m_settings.rangeTop = static_cast<float>(NumberOrZero(m_top->GetText()) * PrefixScale());
}

void TavrinChannelCalculationDlg::EnableScaleControls()
{
    // Goes by the stored flag, not the box. The limits, their labels and their units are enabled
    // together; the decimal places stay usable either way.
    const bool manual = !m_settings.autoScale;
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{
             m_top.get(), m_bottom.get(), m_topLabel.get(), m_bottomLabel.get(), m_topUnit.get(), m_bottomUnit.get()})
        control->EnableWindow(manual);
}

void TavrinChannelCalculationDlg::ShowUnits()
{
    // The unit is looked up by the stored calcIndex, so a new choice must be assigned before this
    // runs. Without loop data or its document, the default unit is stored and shown.
    m_settings.unit = m_loopData != nullptr && m_document != nullptr
                          ? GetLoopParameterUnits(*m_loopData, m_settings.calcIndex)
                          : VSK::PrefixedUnit();
    const std::wstring text = m_settings.unit.GetText();
    m_topUnit->SetText(text.c_str());
    m_bottomUnit->SetText(text.c_str());
}

void TavrinChannelCalculationDlg::AssignParameter()
{
    const int chosen = m_parameter->GetSelIndex();
    // With nothing selected in the list, the parameter already in the settings is kept.
    const std::int32_t parameter =
        chosen == CB_ERR ? m_settings.calcIndex : static_cast<std::int32_t>(m_parameter->GetItemData(chosen));
    // Without loop data these four stay as constructed, and Assign is called with them all the
    // same.
    CalcChannelRef loops;
    CalcChannelRef areas;
    VSK::String loopsTitle;
    VSK::String areasTitle;
    if (m_loopData != nullptr)
        m_loopData->MainChannels().GetSourceChannelInfo(&loops, &loopsTitle, &areas, &areasTitle);
    m_settings.Assign(parameter, loops, areas, loopsTitle, areasTitle);
}

bool TavrinChannelCalculationDlg::DecimalPlacesStepped(NMUPDOWN& change)
{
    if (m_updating) return false;
    ReadControls();
    // The delta is subtracted: the up arrow of the control's default range reports -1.
    const long count = static_cast<long>(m_settings.decimalPlaces) - change.iDelta;
    // A step up from 6 would give 7 and is held at 6; a step down from 0 is held at 0.
    m_settings.decimalPlaces = static_cast<float>(std::clamp(count, 0L, static_cast<long>(MostDecimalPlaces)));
    WriteControls();
    return false;
}

void TavrinChannelCalculationDlg::DecimalPlacesTyped()
{
    if (m_updating) return;
    ReadControls();
    const float count = m_settings.decimalPlaces;
    // A count in range returns without rewriting the box, which would disturb the caret while the
    // user types. An emptied box reads as 0 and so may stay empty, while 12 is replaced by 6.
    if (count >= 0 && count <= MostDecimalPlaces) return;
    m_settings.decimalPlaces = std::clamp(count, 0.0f, static_cast<float>(MostDecimalPlaces));
    WriteControls();
}

void TavrinChannelCalculationDlg::AutoScaleToggled()
{
    // The box must be read first, since EnableScaleControls looks at the stored flag.
    ReadControls();
    EnableScaleControls();
}

void TavrinChannelCalculationDlg::ParameterChanged()
{
    // The choice is assigned first because ShowUnits finds the unit through the settings.
    AssignParameter();
    ShowUnits();
}

void TavrinChannelCalculationDlg::Help()
{
    MOX::ShowTavrinHelp(MOX::GetApplicationObject(), VSK::String(L"pv_channel_calculations"));
}

bool TavrinChannelCalculationDlg::CanClose()
{
    // When the base class refuses to close, the settings are left as they are.
    if (!VSK::DialogBase::CanClose()) return false;
    // Read before the assignment, while the unit in the settings is still the one shown beside the
    // limits.
    ReadControls();
    AssignParameter();
    return true;
}

}  // namespace Tavrin
