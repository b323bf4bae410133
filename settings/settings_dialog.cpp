/*
 * Moves the analysis settings between two models and the dialog's controls, and tells the preview
 * when to redraw. TransferSettingsToControls goes from models to controls, Apply goes back, and
 * most control events end in Apply. The typed peak height and period pass through a parser that
 * yields a status and a value in stored units, and a value is stored only when that status is
 * valid. Both parsers use units held in the setup model, so handlers that change a unit parse the
 * old text before storing the new choice. CanClose makes the final checks and applies once more.
 */
#include "settings/settings_dialog.h"

#include <cmath>

#include "calibration/setup_ranges.h"
#include "controls/settings_warning_dialog.h"
#include "document/channel_lists.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/number_format.h"
#include "host/host_calls.h"
#include "host/host_view_interfaces.h"
#include "host/tavrin_document.h"
#include "platform/win32/message_box.h"
#include "settings/analysis_settings.h"
#include "settings/updating_flag.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

using namespace AnalysisSettings;
using namespace SetupRanges;

enum Control {
    TauModelCombo = 1000,
    HelpButton = 1001,
    PressureCombo = 1003,
    WholeChannelRadio = 1004,
    SelectionRadio = 1005,
    PeakHeightEdit = 1006,
    PeriodEdit = 1007,
    PressureDetectionRadio = 1008,
    EcgDetectionRadio = 1009,
    VolumeCombo = 1010,
    QrsSourceCombo = 1011,
    PeriodUnitCombo = 1063,
    QrsLabel = 1089,
    PeakHeightLabel = 1090,
    PeriodLabel = 1091,
    FirstMethodRadio = 1200,
};

// TauModelId is read from and written to the tau model, the others belong to the setup model.
enum SettingId {
    PressureChannelId = 1,
    VolumeChannelId = 2,
    RegionId = 27,
    DetectionSourceId = 28,
    EcgSourceId = 29,
    PeakHeightId = 30,
    PeriodId = 31,
    PeriodUnitId = 32,
    StrokeVolumeId = 72,
    EndSystoleId = 73,
    EjectionFractionId = 75,
    TauModelId = 62,
};

constexpr std::int32_t EcgDetection = 1;
constexpr std::int32_t PressureDetection = 0;
constexpr std::int32_t WholeChannelRegion = 1;
// The kind word with which a source channel is asked whether it reads the module's analysis.
constexpr ULONG SourceChannelKind = 0xC0000000;
// Fills both ends of the region before the host is asked, so they keep this value when the host
// offers no selection.
constexpr LONG Unset = 0x7FFFFFFF;

enum ParseStatus { Valid = 0, NotANumber = 1, OutOfRange = 2 };

// The radio buttons of each two-way choice, from 1200: the setting and its first button.
struct MethodChoice {
    std::int32_t id;
    // An offset into m_methods as well as from FirstMethodRadio: EndSystoleId has 2, so its
    // buttons are 1202, which stores 0, and 1203, which stores 1.
    int first;
};
constexpr MethodChoice MethodChoices[] = {{StrokeVolumeId, 0}, {EndSystoleId, 2}, {EjectionFractionId, 4}};

std::int32_t StoredEnum(Model& model, std::int32_t id) { return EnumSetting(&model, id); }

void SetChecked(OWL::TCheckBox& box, bool checked) { box.SetCheck(checked ? BST_CHECKED : BST_UNCHECKED); }

// The marker of a typed number: hidden while it is valid, else why it is not (the texts of
// "not a number" are the title `notANumber` and the string after it).
template <class Provider>
void MarkTyped(Provider& provider, int status, UINT notANumber, const IdStringPair& outOfRange)
{
    if (status == Valid)
        provider.SetError(false, VSK::String(), VSK::String());
    else if (status == NotANumber)
        provider.SetError(true, ModuleText(notANumber), ModuleText(notANumber + 1));
    else
        provider.SetError(true, outOfRange.title, outOfRange.message);
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TavrinSetupDialog, VSK::DialogBase)
EV_CBN_SELCHANGE(PressureCombo, PressureChannelChanged),
EV_CBN_SELCHANGE(VolumeCombo, VolumeChannelChanged),
EV_CBN_SELCHANGE(QrsSourceCombo, ApplyChange),
EV_CBN_SELCHANGE(PeriodUnitCombo, PeriodUnitChanged),
EV_BN_CLICKED(HelpButton, Help),
EV_BN_CLICKED(PressureDetectionRadio, PressureDetectionChosen),
EV_BN_CLICKED(EcgDetectionRadio, EcgDetectionChosen),
EV_EN_CHANGE(PeakHeightEdit, PeakHeightTyped),
EV_EN_CHANGE(PeriodEdit, PeriodTyped),
EV_EN_KILLFOCUS(PeakHeightEdit, PeakHeightLeft),
EV_EN_KILLFOCUS(PeriodEdit, PeriodLeft),
EV_BN_CLICKED(WholeChannelRadio, ApplyChange),
EV_BN_CLICKED(SelectionRadio, ApplyChange),
EV_BN_CLICKED(FirstMethodRadio, ApplyChange),
EV_BN_CLICKED(FirstMethodRadio + 1, ApplyChange),
EV_BN_CLICKED(FirstMethodRadio + 2, ApplyChange),
EV_BN_CLICKED(FirstMethodRadio + 3, ApplyChange),
EV_BN_CLICKED(FirstMethodRadio + 4, ApplyChange),
EV_BN_CLICKED(FirstMethodRadio + 5, ApplyChange),
END_RESPONSE_TABLE;
// clang-format on

TavrinSetupDialog::TavrinSetupDialog(OWL::TWindow* parent, TavrinDocument& document, int,
                                     std::shared_ptr<Model> setup, std::shared_ptr<Model> tau)
    : VSK::DialogBase(parent, ResourceId),
      m_document(document),
      m_help(std::make_unique<VSKControls::TBmpTxtButton>(this, HelpButton, VSK::String())),
      m_pressure(std::make_unique<OWL::TComboBox>(this, PressureCombo)),
      m_volume(std::make_unique<OWL::TComboBox>(this, VolumeCombo)),
      m_wholeChannel(std::make_unique<OWL::TRadioButton>(this, WholeChannelRadio)),
      m_selection(std::make_unique<OWL::TRadioButton>(this, SelectionRadio)),
      m_tauModel(std::make_unique<OWL::TComboBox>(this, TauModelCombo)),
      m_minimumPeriod(std::make_unique<OWL::TEdit>(this, PeriodEdit)),
      m_peakHeight(std::make_unique<OWL::TEdit>(this, PeakHeightEdit)),
      m_peakHeightUnit(std::make_unique<VSKControls::StaticTextErrorProvider>(this)),
      m_peakHeightLabel(std::make_unique<OWL::TStatic>(this, PeakHeightLabel)),
      m_periodLabel(std::make_unique<OWL::TStatic>(this, PeriodLabel)),
      m_periodError(std::make_unique<VSKControls::ErrorProvider>(this)),
      m_periodUnit(std::make_unique<OWL::TComboBox>(this, PeriodUnitCombo)),
      m_pressureDetection(std::make_unique<OWL::TRadioButton>(this, PressureDetectionRadio)),
      m_ecgDetection(std::make_unique<OWL::TRadioButton>(this, EcgDetectionRadio)),
      m_qrsSource(std::make_unique<OWL::TComboBox>(this, QrsSourceCombo)),
      m_qrsLabel(std::make_unique<OWL::TStatic>(this, QrsLabel)),
      m_setup(std::move(setup)),
      m_tau(std::move(tau)),
      m_preview(CreateSettingsPreview())
{
    for (int i = 0; i < static_cast<int>(m_methods.size()); ++i)
        m_methods[static_cast<std::size_t>(i)] = std::make_unique<OWL::TRadioButton>(this, FirstMethodRadio + i);
    // The model is handed over before Attach, and only to a preview that also implements the setup
    // interface.
    if (auto* preview = dynamic_cast<ITavrinSetupDlgPreview*>(m_preview.get())) preview->SetModel(m_setup, &m_document);
    // Stays null when the host document lacks the interface, and Attach is then called with a null
    // data pointer.
    ComPtr<IUnknown> data;
    if (const auto host = MOX::Query<IDataDocument>(m_document.HostDocument(), IID_IDataDocument))
        host->GetItem(0, ChannelItemKind, data.ReleaseAndGetAddressOf());
    m_preview->Attach(m_document.HostDocument(), data.Get(), this);
}

TavrinSetupDialog::~TavrinSetupDialog() = default;

// A cast to a reference throws std::bad_cast when the model is of another type, so callers need no
// null test.
ModelBaseNoTpl& TavrinSetupDialog::Setup() const { return dynamic_cast<ModelBaseNoTpl&>(*m_setup); }

ModelBaseNoTpl& TavrinSetupDialog::Tau() const { return dynamic_cast<ModelBaseNoTpl&>(*m_tau); }

void TavrinSetupDialog::SetupWindow()
{
    // The base call comes first because OWL sets up the child controls there, and the calls below
    // need their windows.
    VSK::DialogBase::SetupWindow();
    m_help->SetBitmap(VSKControls::TBmpTxtButton::HelpGlyph);
    m_help->SetTooltipText(ModuleText(VSKControls::TBmpTxtButton::HelpTooltip));
    std::vector<VSK::String> titles;
    GetChannelTitleList(m_document, titles);
    // Both combos must keep the order of this list, since ChosenChannel takes an item's position
    // as the channel number.
    for (const VSK::String& title : titles) {
        m_pressure->AddString(title.CStr());
        m_volume->AddString(title.CStr());
    }
    // The model number travels as item data, so reading the choice does not depend on the item's
    // position. The names are the strings 500 to 502.
    for (int model = 0; model < 3; ++model)
        m_tauModel->SetItemData(m_tauModel->AddString(ModuleText(500 + static_cast<UINT>(model)).CStr()), model);
    BuildEcgSources();
    // Added in map order, because TransferSettingsToControls later selects an item by its distance
    // from the start of the map.
    for (const auto& [title, name] : m_ecgSources) m_qrsSource->AddString(title.CStr());
    // Without a source there is nothing to detect from, so the setting goes to pressure before the
    // controls are filled. A locked setting is left as it is.
    if (m_ecgSources.empty() && !Setup().IsSettingLocked(DetectionSourceId))
        Setup().SetEnumSetting(DetectionSourceId, PressureDetection);
    m_periodUnit->AddString(L"ms");
    m_periodUnit->AddString(L"s");
    // Must follow the filling of the lists, as it selects items by position and searches their
    // data.
    TransferSettingsToControls();
    m_preview->Place(this, PreviewPlace);
}

void TavrinSetupDialog::BuildEcgSources() { m_ecgSources = BuildEcgSourceList(m_document); }

std::int32_t TavrinSetupDialog::ChosenChannel(const OWL::TComboBox& combo)
{
    const int index = combo.GetSelIndex();
    return index == CB_ERR ? NoChannel : index;
}

// Goes by the channel stored in the setup model, not by the combo. A new channel must be stored
// before its unit can be shown.
VSK::PrefixedUnit TavrinSetupDialog::PressureUnit() const
{
    return GetChannelUnits(m_document, ChannelSetting(m_setup.get(), PressureChannelId), 1);
}

void TavrinSetupDialog::ShowPressureUnit() { m_peakHeightUnit->SetText(PressureUnit().GetText().c_str()); }

void TavrinSetupDialog::ShowPeakHeight(double stored)
{
    // Setting the text raises EN_CHANGE during the call. The flag makes the typed handlers return
    // at once, so a number the dialog writes itself is not marked as typed input.
    const UpdatingFlag updating(m_updating);
    m_peakHeight->SetText(FormatDouble(PressureUnit().FromBaseValue(stored)).CStr());
}

void TavrinSetupDialog::ShowMinimumPeriod(double stored)
{
    const UpdatingFlag updating(m_updating);
    // Periods are stored in seconds: 0.25 shows as 250 in milliseconds and as 0.25 in seconds.
    const double shown = StoredEnum(*m_setup, PeriodUnitId) == PeriodInMilliseconds ? stored * 1000.0 : stored;
    m_minimumPeriod->SetText(FormatDouble(shown).CStr());
}

void TavrinSetupDialog::TransferSettingsToControls()
{
    ModelBaseNoTpl& setup = Setup();
    const ChannelPair channels = ReadChannelPair(setup);
    ShowPressureUnit();
    m_pressure->SetSelIndex(channels.pressure);
    m_volume->SetSelIndex(channels.volume);
    const bool whole = StoredEnum(setup, RegionId) == WholeChannelRegion;
    SetChecked(*m_wholeChannel, whole);
    SetChecked(*m_selection, !whole);
    const std::int32_t tauModel = StoredEnum(*m_tau, TauModelId);
    // Matches by item data. If no item carries the stored model, the selection stays as it was.
    for (int item = 0; item < m_tauModel->GetCount(); ++item)
        if (m_tauModel->GetItemData(item) == tauModel) m_tauModel->SetSelIndex(item);
    m_periodUnit->SetSelIndex(StoredEnum(setup, PeriodUnitId) == PeriodInMilliseconds ? 0 : 1);
    ShowPeakHeight(DoubleSetting(&setup, PeakHeightId));
    ShowMinimumPeriod(DoubleSetting(&setup, PeriodId));
    const bool ecg = StoredEnum(setup, DetectionSourceId) == EcgDetection;
    SetChecked(*m_ecgDetection, ecg);
    SetChecked(*m_pressureDetection, !ecg);
    EnableDetectionControls(ecg);
    if (m_qrsSource->GetCount() > 0) {
        // The first source is the fallback when no name is stored, or when the stored name leads
        // to no listed title.
        m_qrsSource->SetSelIndex(0);
        // The item whose title is exactly the stored source's: a prefix could name another.
        const VSK::String stored = StringSetting(&setup, EcgSourceId);
        if (stored.Length() > 0) {
            // The setting holds the host's item name while the map is keyed by title, so the name
            // is first turned into its title.
            const VSK::String title = EcgSourceTitle(m_document, stored);
            const auto found = m_ecgSources.find(title);
            if (title.Length() > 0 && found != m_ecgSources.end())
                m_qrsSource->SetSelIndex(static_cast<int>(std::distance(m_ecgSources.begin(), found)));
        }
    }
    m_ecgDetection->EnableWindow(!m_ecgSources.empty());
    for (const MethodChoice& choice : MethodChoices) {
        const bool second = StoredEnum(setup, choice.id) == 1;
        SetChecked(*m_methods[static_cast<std::size_t>(choice.first)], !second);
        SetChecked(*m_methods[static_cast<std::size_t>(choice.first + 1)], second);
    }
}

// The two groups exclude each other: the source list serves ECG detection, the height and period
// controls serve pressure detection.
void TavrinSetupDialog::EnableDetectionControls(bool ecg)
{
    m_qrsSource->EnableWindow(ecg);
    m_qrsLabel->EnableWindow(ecg);
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{
             m_peakHeight.get(), m_minimumPeriod.get(), m_peakHeightUnit.get(), m_peakHeightLabel.get(),
             m_periodLabel.get(), m_periodUnit.get()})
        control->EnableWindow(!ecg);
}

TavrinSetupDialog::ParsedValue TavrinSetupDialog::ParsePeakHeight() const
{
    // While the edit has no window, an empty text is parsed in place of its content.
    const double typed = ParseDouble(m_peakHeight->IsWindow() ? m_peakHeight->GetText() : std::wstring());
    if (std::isnan(typed)) return {NotANumber, typed};
    // The range is tested on the converted value, so the limits hold whichever prefix the
    // channel's unit has.
    const double stored = StoredPeakHeight(typed, PressureUnit().GetPrefix());
    return {IsPeakHeightInRange(stored) ? Valid : OutOfRange, stored};
}

TavrinSetupDialog::ParsedValue TavrinSetupDialog::ParseMinimumPeriod() const
{
    const double typed = ParseDouble(m_minimumPeriod->IsWindow() ? m_minimumPeriod->GetText() : std::wstring());
    if (std::isnan(typed)) return {NotANumber, typed};
    // Uses the unit in the setup model, which may still be the previous one while the combo
    // already shows another. PeriodUnitChanged relies on this.
    const double stored = StoredMinimumPeriod(typed, StoredEnum(*m_setup, PeriodUnitId));
    return {IsMinimumPeriodInRange(stored) ? Valid : OutOfRange, stored};
}

// Writes the state of the controls into both models and then refreshes the preview. A number that
// does not parse or is out of range is passed over, so its setting keeps the last valid value.
void TavrinSetupDialog::Apply()
{
    ModelBaseNoTpl& setup = Setup();
    setup.SetIntSetting(PressureChannelId, ChosenChannel(*m_pressure));
    setup.SetIntSetting(VolumeChannelId, ChosenChannel(*m_volume));
    if (m_selection->IsChecked()) {
        HostPosition from{Unset, Unset};
        HostPosition to{Unset, Unset};
        if (const ComPtr<IHostSelection> selection = m_document.HostSelection()) selection->GetRegion(0, &from, &to);
        ChooseSelection(setup, {from.tick, from.record}, {to.tick, to.record});
    } else {
        ChooseWholeChannel(setup);
    }
    // With no item selected the tau model keeps its setting.
    if (const int tau = m_tauModel->GetSelIndex(); tau != CB_ERR)
        Tau().SetEnumSetting(TauModelId, static_cast<std::int32_t>(m_tauModel->GetItemData(tau)));
    if (const ParsedValue height = ParsePeakHeight(); height.status == Valid)
        setup.SetDoubleSetting(PeakHeightId, height.stored);
    // Parsed before the unit is written below, so the text is read in the unit it was shown in.
    if (const ParsedValue period = ParseMinimumPeriod(); period.status == Valid)
        setup.SetDoubleSetting(PeriodId, period.stored);
    setup.SetEnumSetting(PeriodUnitId, m_periodUnit->GetSelIndex() == 0 ? PeriodInMilliseconds : PeriodInSeconds);
    setup.SetEnumSetting(DetectionSourceId, m_ecgDetection->IsChecked() ? EcgDetection : PressureDetection);
    if (m_ecgDetection->IsChecked()) {
        // The whole text: a title cut short would find no source and drop to the pressure.
        const int chosen = m_qrsSource->GetSelIndex();
        // Looks up the selected title to get the item name, which is what the setting stores.
        const auto found =
            chosen == CB_ERR ? m_ecgSources.end() : m_ecgSources.find(VSK::String(m_qrsSource->GetString(chosen)));
        if (found != m_ecgSources.end()) {
            setup.SetVskStringSetting(EcgSourceId, found->second);
        } else {
            // ECG detection without a known source would have nothing to read, so the detection
            // written just above is replaced by pressure and the name is cleared.
            setup.SetEnumSetting(DetectionSourceId, PressureDetection);
            setup.SetVskStringSetting(EcgSourceId, VSK::String());
        }
    }
    for (const MethodChoice& choice : MethodChoices)
        setup.SetEnumSetting(choice.id, m_methods[static_cast<std::size_t>(choice.first)]->IsChecked() ? 0 : 1);
    // Comes last so that the preview redraws from the complete set of new values.
    m_preview->Refresh();
}

void TavrinSetupDialog::PressureChannelChanged()
{
    // Read in the old channel's unit, before the new channel is stored. The same stored height is
    // then shown in the new unit: 2 with a kilo prefix becomes 2000 without one. Text that is not
    // valid is left as typed.
    const ParsedValue height = ParsePeakHeight();
    Setup().SetIntSetting(PressureChannelId, ChosenChannel(*m_pressure));
    ShowPressureUnit();
    if (height.status == Valid) ShowPeakHeight(height.stored);
    m_preview->Refresh();
}

void TavrinSetupDialog::VolumeChannelChanged()
{
    // Stored first, because the transfer below fills every control from the models and would
    // otherwise select the old channel again.
    Setup().SetIntSetting(VolumeChannelId, ChosenChannel(*m_volume));
    TransferSettingsToControls();
}

void TavrinSetupDialog::PeriodUnitChanged()
{
    // The text still belongs to the old unit, so it is parsed before the unit changes: 500 in
    // milliseconds gives 0.5, which is then shown as 0.5 in seconds. Parsed afterwards, it would
    // count as 500 seconds.
    const ParsedValue period = ParseMinimumPeriod();
    Setup().SetEnumSetting(PeriodUnitId, m_periodUnit->GetSelIndex() == 0 ? PeriodInMilliseconds : PeriodInSeconds);
    if (period.status == Valid) ShowMinimumPeriod(period.stored);
}

void TavrinSetupDialog::PressureDetectionChosen()
{
    // Apply reads the detection source from the ECG button, so that button must be unchecked
    // before the call.
    m_ecgDetection->Uncheck();
    EnableDetectionControls(false);
    Apply();
}

void TavrinSetupDialog::EcgDetectionChosen()
{
    m_pressureDetection->Uncheck();
    EnableDetectionControls(true);
    Apply();
}

void TavrinSetupDialog::PeakHeightTyped()
{
    // Typing only updates the marker. The value is stored when the edit loses the focus, so
    // half-typed numbers do not reach the model.
    if (m_updating) return;
    MarkTyped(*m_peakHeightUnit, ParsePeakHeight().status, 22909, PeakHeightOutOfRange(PressureUnit()));
}

void TavrinSetupDialog::PeriodTyped()
{
    if (m_updating) return;
    MarkTyped(*m_periodError, ParseMinimumPeriod().status, 22913, MinimumPeriodOutOfRange());
}

void TavrinSetupDialog::PeakHeightLeft()
{
    if (const ParsedValue height = ParsePeakHeight(); height.status == Valid) {
        // Rewrites the text in standard form first. Apply parses the edit again, so what is stored
        // matches what is shown. Invalid text stays, with its marker, for the user to correct.
        ShowPeakHeight(height.stored);
        Apply();
    }
}

void TavrinSetupDialog::PeriodLeft()
{
    // Same order as for the peak height: rewrite the text, then store from it.
    if (const ParsedValue period = ParseMinimumPeriod(); period.status == Valid) {
        ShowMinimumPeriod(period.stored);
        Apply();
    }
}

void TavrinSetupDialog::Help() { MOX::ShowTavrinHelp(m_document.GetHostAppObject(), VSK::String(L"PV_settings")); }

bool TavrinSetupDialog::CanClose()
{
    if (!VSK::DialogBase::CanClose()) return false;
    // Both numbers are required even while ECG detection has their edits disabled.
    if (ParsePeakHeight().status != Valid || ParseMinimumPeriod().status != Valid) {
        VSKControls::DialogSettingsWarningDlg(this).Execute();
        return false;
    }
    const std::int32_t pressure = ChosenChannel(*m_pressure);
    const std::int32_t volume = ChosenChannel(*m_volume);
    const VSK::String& caption = ModuleText(174);
    // Two combos without a selection both give NoChannel, so this refuses that case too.
    if (pressure == volume) {
        MessageBoxW(GetHandle(), ModuleText(175).CStr(), caption.CStr(), MB_ICONHAND);
        return false;
    }
    // A source channel that reads the module's analysis would make the analysis depend on its own
    // output.
    if (m_document.DependsOnAnalysis(pressure, SourceChannelKind) ||
        m_document.DependsOnAnalysis(volume, SourceChannelKind)) {
        MessageBoxW(GetHandle(), ModuleText(177).CStr(), caption.CStr(), MB_ICONHAND);
        return false;
    }
    // Reached only when every check has passed, so that the models match the controls when the
    // dialog closes. A refused close skips this call but does not undo what earlier events stored.
    Apply();
    return true;
}

}  // namespace Tavrin
