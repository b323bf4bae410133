/*
 * Runs a calibration pane from a table of groups, moving values between its controls and several
 * models. Start must come first, since it stores the pane and loads the images; FillAll can then
 * show every setting. User actions write settings through the accessors and commit the models, and
 * the changes return through OnModelsChanged. While a typed value is being processed, m_updating
 * shuts that return path, so the edit handler updates boxes and icons itself. Stored values are
 * unscaled, and a prefix factor is applied on the way to and from the fields.
 */
#include "workflow/steps/duo_calibration_engine.h"

#include <utility>

#include "controls/quiet_edit.h"
#include "document/calibration_standing.h"
#include "document/models/applied_flag.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "foundation/module_instance.h"
#include "foundation/number_format.h"
#include "foundation/window_dpi.h"
#include "foundation/window_text.h"
#include "host/tavrin_document.h"
#include "platform/win32/controls.h"
#include "platform/win32/gdi.h"
#include "platform/win32/icons.h"
#include "platform/win32/message_box.h"
#include "platform/win32/messages.h"
#include "platform/win32/msimg32.h"
#include "platform/win32/resource.h"
#include "platform/win32/window.h"
#include "views/module_text.h"
#include "workflow/catheter_presets.h"
#include "workflow/step_balloons.h"
#include "workflow/step_pane_layout.h"
#include "workflow/unit_combo.h"
#include "workflow/unit_scaling.h"
#include "workflow/step_pane_parts.h"
#include "document/setting_ids.h"

namespace Tavrin {
namespace {

constexpr std::int32_t CatheterId = 92;
constexpr std::int32_t PressureKind = 2;
constexpr std::int32_t PressureAppliedId = 7;
constexpr int PressureApplyBox = 1231;
constexpr int PressureIcon = 1287;
// The lowest 32-bit integer, -2147483648, stands for a setup entry with no channel.
constexpr std::int32_t NoChannelSetting = static_cast<std::int32_t>(0x80000000);
constexpr int CatheterCombo = 1234;
// A template's -1, as a dialog item's 16-bit id.
constexpr WORD NoId = 0xFFFF;
constexpr int LargeNotAppliedBitmap = 141;
constexpr int LargeAppliedBitmap = 142;
constexpr int SmallAppliedBitmap = 143;
constexpr int SmallNotAppliedBitmap = 144;
// The arrow's key colour, left out where it shows on the pane's face.
constexpr COLORREF ArrowKey = RGB(255, 0, 255);
constexpr COLORREF PaneFace = RGB(255, 255, 255);
constexpr double DropDownWidening = 1.05;
constexpr UINT CaptionText = 174;
constexpr UINT DefaultsQuestion = 1284;
constexpr UINT ManualQuestion = 1285;

void Add(SettingIdSet& set, std::int32_t id)
{
    // Ids outside the set's range are dropped, as std::bitset's set throws for a position beyond
    // its size.
    if (id >= 0 && id < SettingIdCount) set.set(static_cast<std::size_t>(id));
}

// A copy of an arrow bitmap with its key colour turned into the pane's face; the keyed one is
// deleted.
HBITMAP OnFace(HBITMAP keyed)
{
    // Takes over the keyed bitmap: whenever it is not null it is deleted, also on failure. The
    // caller owns the returned copy.
    BITMAP info{};
    if (keyed == nullptr) return nullptr;
    if (GetObjectW(keyed, sizeof info, &info) == 0) {
        DeleteObject(keyed);
        return nullptr;
    }
    const HDC screen = GetDC(nullptr);
    // Made compatible with the screen, not with the memory context, which starts with a monochrome
    // bitmap and would give a monochrome copy.
    const HBITMAP face = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    const HDC target = CreateCompatibleDC(screen);
    const HDC source = CreateCompatibleDC(screen);
    const HGDIOBJ oldTarget = SelectObject(target, face);
    const HGDIOBJ oldSource = SelectObject(source, keyed);
    const RECT all{0, 0, info.bmWidth, info.bmHeight};
    const HBRUSH brush = CreateSolidBrush(PaneFace);
    // The background goes in first, because TransparentBlt skips the key-coloured pixels and
    // whatever is already there shows through.
    FillRect(target, &all, brush);
    DeleteObject(brush);
    TransparentBlt(target, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, info.bmWidth, info.bmHeight, ArrowKey);
    // Both bitmaps must be out of their contexts before the contexts go: the keyed one is deleted
    // below, and the caller will use the other.
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteDC(source);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
    DeleteObject(keyed);
    return face;
}

HBITMAP LoadModuleBitmap(int id) { return LoadBitmapW(VSK::ModuleInstance(), MAKEINTRESOURCEW(id)); }

// The pointer refers into the group itself, which IsSampled relies on. Null means that the control
// is not one of the group's four fields.
const DuoEdit* FindEdit(const DuoGroup& group, int control)
{
    for (const DuoEdit* edit : {&group.lowSampled, &group.highSampled, &group.lowKnown, &group.highKnown})
        if (edit->control == control) return edit;
    return nullptr;
}

bool IsSampled(const DuoGroup& group, const DuoEdit& edit)
{
    // Compares addresses, not contents, so the edit must be a reference into this same group; a
    // copy would be taken for a known value.
    return &edit == &group.lowSampled || &edit == &group.highSampled;
}

constexpr int DuoDescriptions[] = {1074, 1082};
constexpr int SampleButtons[] = {1075, 1076, 1214, 1215, 1216, 1217, 1245, 1250};
constexpr int DuoSamplingButtons[] = {1071};
constexpr int DuoSamplingLabels[] = {1105};
constexpr int PressureUnits[] = {1109, 1110};
constexpr int VolumeUnits[] = {1222, 1223};
constexpr int PhaseUnits[] = {1224, 1225};
constexpr int MagnitudeUnits[] = {1247, 1252};
// Each pair joins a sample button to the field its sample fills, such as 1075 to 1079 for the low
// pressure point.
constexpr std::pair<int, int> Anchors[] = {{1075, 1079}, {1076, 1081}, {1214, 1218}, {1215, 1219},
                                           {1216, 1220}, {1217, 1221}, {1245, 1246}, {1250, 1251}};
constexpr int Separators[] = {1072, 1073, 1099, 1100, 1101, 1102, 1104};

}  // namespace

const StepPaneLists& DuoPaneLists()
{
    static const StepPaneLists lists{.descriptions = DuoDescriptions,
                                     .arrowButtons = SampleButtons,
                                     .samplingButtons = DuoSamplingButtons,
                                     .samplingLabels = DuoSamplingLabels,
                                     .pressureUnitLabels = PressureUnits,
                                     .volumeUnitLabels = VolumeUnits,
                                     .convertedSetup76UnitLabels = PhaseUnits,
                                     .convertedSetup82UnitLabels = MagnitudeUnits,
                                     .anchors = Anchors};
    return lists;
}

std::span<const int> DuoSeparators() { return Separators; }

// The document may be null; the methods test for that before using it.
DuoCalibrationEngine::DuoCalibrationEngine(const DuoPaneTable& table, DuoSettingAccessors& settings,
                                           TavrinDocument* document, MOXMessageSender& sender)
    : m_table(table), m_settings(settings), m_document(document), m_sender(sender)
{
}

DuoCalibrationEngine::~DuoCalibrationEngine()
{
    // STM_SETIMAGE does not hand a bitmap over to the control, so the engine deletes its own four.
    for (const HBITMAP bitmap : {m_arrow, m_greyArrow, m_applied, m_notApplied})
        if (bitmap != nullptr) DeleteObject(bitmap);
}

std::int32_t DuoCalibrationEngine::WorkflowType() const
{
    const std::shared_ptr<Model> setup = m_document != nullptr ? m_document->FindSetupModel() : nullptr;
    return EnumSetting(setup.get(), WorkflowTypeId, 0);
}

std::int32_t DuoCalibrationEngine::SetupChannel(std::int32_t id) const
{
    const std::shared_ptr<Model> setup = m_document != nullptr ? m_document->FindSetupModel() : nullptr;
    // The same marker is returned for no document, no setup model and no channel chosen, so
    // callers need a single test.
    return setup ? ChannelSetting(setup.get(), id, NoChannelSetting) : NoChannelSetting;
}

void DuoCalibrationEngine::Start(HWND pane)
{
    // Set before anything else, because OnModelsChanged ignores changes until there is a pane.
    m_pane = pane;
    for (const DuoGroup& group : m_table.groups)
        if (group.unitChoices != nullptr) FillUnitCombo(pane, group.unitCombo, group.unitChoices());

    const HWND combo = GetDlgItem(pane, CatheterCombo);
    m_catheters.SubclassWindow(combo);
    // Widens the open list by a twentieth, cutting off the fraction: 200 becomes 210, and 205
    // becomes 215.
    const auto dropped = static_cast<LONG>(static_cast<double>(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0)) *
                                           DropDownWidening);
    SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(dropped), 0);
    std::vector<VSK::String> names;
    // The names depend on the workflow type, and so does the conversion between list position and
    // catheter index. Both must use the same type for a position to mean the right catheter.
    MakeCatheterChoices(WorkflowType(), names);
    FillCombo(pane, combo, names);

    for (const int id : m_table.edits) SubclassQuietEdit(GetDlgItem(pane, id));

    m_arrow = OnFace(LoadModuleBitmap(ArrowBitmap));
    m_greyArrow = OnFace(LoadModuleBitmap(GreyArrowBitmap));
    // The large images are used above 96 dpi: 96 gives 1.0 and keeps the small ones, 120 gives
    // 1.25.
    const bool large = static_cast<float>(VSK::GetWindowDpi(pane).second / 96.0) > 1.0F;
    m_applied = LoadModuleBitmap(large ? LargeAppliedBitmap : SmallAppliedBitmap);
    m_notApplied = LoadModuleBitmap(large ? LargeNotAppliedBitmap : SmallNotAppliedBitmap);
    // The arrows of the rows the template leaves without an id.
    for (HWND child = GetWindow(pane, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (static_cast<WORD>(GetDlgCtrlID(child)) == NoId && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP)
            SendMessageW(child, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_arrow));
}

void DuoCalibrationEngine::SetQuiet(bool quiet)
{
    // Models that cannot be found are skipped. The extra kinds are fetched from the document, as
    // they are not among the pane's own models.
    for (const std::int32_t kind : m_table.modelKinds)
        if (ModelBaseNoTpl* model = ModelOf(kind)) model->SetCommitSuppressed(quiet);
    if (m_document == nullptr) return;
    for (const std::int32_t kind : m_table.extraQuietKinds)
        if (const std::shared_ptr<Model> model = m_document->GetModel(kind)) model->SetCommitSuppressed(quiet);
}

void DuoCalibrationEngine::FillAll()
{
    // The union of all the models' setting ids makes the ordinary change handler refresh each
    // control, so the first display and later updates share one path.
    SettingIdSet all;
    for (const std::int32_t kind : m_table.modelKinds)
        if (ModelBaseNoTpl* model = ModelOf(kind)) all |= model->GetSettingIds();
    UpdateChannelAvailability();
    OnModelsChanged(all);
}

void DuoCalibrationEngine::SetItemImage(int id, HBITMAP image) const
{
    SendDlgItemMessageW(m_pane, id, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
}

void DuoCalibrationEngine::SetArrows(std::span<const int> ids, HBITMAP image) const
{
    for (const int id : ids) SetItemImage(id, image);
}

// Disabled only here, at the start: a channel chosen later does not bring a group back.
void DuoCalibrationEngine::UpdateChannelAvailability()
{
    for (const DuoGroup& group : m_table.groups) {
        // An id of 0 marks a group that does not depend on an optional channel and stays enabled.
        if (group.availabilityId == 0) continue;
        const bool missing = SetupChannel(group.availabilityId) == NoChannelSetting;
        if (missing)
            for (const int id : group.groupControls) EnableWindow(GetDlgItem(m_pane, id), FALSE);
        SetArrows(group.arrows, missing ? m_greyArrow : m_arrow);
    }
}

void DuoCalibrationEngine::ShowGroupImages()
{
    // Repaints icons and arrows from the current settings and leaves the boxes and the enabled
    // state of the controls alone.
    for (const DuoGroup& group : m_table.groups) {
        SetItemImage(group.icon, m_settings.GetBool(group.kind, group.appliedId) ? m_applied : m_notApplied);
        if (group.availabilityId != 0)
            SetArrows(group.arrows, SetupChannel(group.availabilityId) == NoChannelSetting ? m_greyArrow : m_arrow);
    }
}

void DuoCalibrationEngine::ShowApplied(const DuoGroup& group, bool applied)
{
    // Changes only what is shown; callers write the setting themselves. CheckDlgButton sends no
    // BN_CLICKED, so this does not lead back into OnApplyCheck.
    CheckDlgButton(m_pane, group.applyBox, applied ? BST_CHECKED : BST_UNCHECKED);
    SetItemImage(group.icon, applied ? m_applied : m_notApplied);
}

double DuoCalibrationEngine::PrefixFactor(const DuoGroup& group, const DuoEdit& edit) const
{
    // Sampled values are in the unit of the channel, known values in the unit chosen for the
    // group. A group without a unit setting, such as pressure, uses 1.0 for its known values.
    if (IsSampled(group, edit))
        return m_document != nullptr ? Tavrin::PrefixFactor(group.channelUnits(*m_document, 0)) : 1.0;
    return group.unitId != 0 ? Tavrin::PrefixFactor(m_settings.GetUnit(group.kind, group.unitId)) : 1.0;
}

void DuoCalibrationEngine::OnModelsChanged(const SettingIdSet& changed)
{
    // During OnEditChange the changes are ignored, as rewriting the field would replace the text
    // the user is still typing.
    if (m_updating || m_pane == nullptr) return;
    const SettingIdSet ids = WithRecordedChange(changed, m_settings.OwnModel());
    for (const DuoGroup& group : m_table.groups)
        if (HoldsSetting(ids, group.appliedId)) ShowApplied(group, m_settings.GetBool(group.kind, group.appliedId));
    for (const DuoGroup& group : m_table.groups) {
        if (group.unitId != 0 && HoldsSetting(ids, group.unitId))
            ShowUnit(m_pane, group.unitCombo, group.unitLabel, m_settings.GetUnit(group.kind, group.unitId),
                     group.unitChoices());
        for (const DuoEdit* edit : {&group.lowSampled, &group.highSampled, &group.lowKnown, &group.highKnown})
            if (HoldsSetting(ids, edit->id))
                SetWindowTextDouble(GetDlgItem(m_pane, edit->control),
                                    ToShownValue(m_settings.GetDouble(group.kind, edit->id), PrefixFactor(group, *edit)));
    }
    // The setting holds a catheter index, not a list position, so it is translated for the current
    // workflow type before it is selected.
    if (HoldsSetting(ids, CatheterId))
        SendDlgItemMessageW(m_pane, CatheterCombo, CB_SETCURSEL,
                            static_cast<WPARAM>(CatheterIndexToListPosition(
                                WorkflowType(), m_settings.GetEnum(SetupKind, CatheterId, ManualCatheter))),
                            0);
}

void DuoCalibrationEngine::RefreshSampledValues()
{
    // Reports the sampled settings as changed although their stored values may not be. This
    // redraws them with the channel's present prefix factor.
    SettingIdSet sampled;
    for (const DuoGroup& group : m_table.groups) {
        Add(sampled, group.lowSampled.id);
        Add(sampled, group.highSampled.id);
    }
    OnModelsChanged(sampled);
}

void DuoCalibrationEngine::RevertInvalidModels()
{
    // A code of 0 means that the check passed. Only models that fail it are reverted, so valid
    // changes in the other groups survive.
    for (const std::int32_t kind : m_table.modelKinds)
        if (ModelBaseNoTpl* model = ModelOf(kind); model != nullptr && model->CheckSettings().code != 0) model->Revert();
}

void DuoCalibrationEngine::Publish(std::span<const std::int32_t> kinds)
{
    // Commits follow the order of the given kinds, and the pane's own model comes last, after the
    // calibrations whose changes it relays.
    for (const std::int32_t kind : kinds)
        if (ModelBaseNoTpl* model = ModelOf(kind)) model->Commit();
    if (ModelBaseNoTpl* own = m_settings.OwnModel()) own->Commit();
}

bool DuoCalibrationEngine::OnEditChange(int id)
{
    const DuoGroup* group = nullptr;
    const DuoEdit* edit = nullptr;
    // Each pass overwrites edit, so the loop must stop at the match. If no group has the control,
    // edit ends as null and false tells the caller that the notification was not taken.
    for (const DuoGroup& candidate : m_table.groups)
        if ((edit = FindEdit(candidate, id)) != nullptr) {
            group = &candidate;
            break;
        }
    if (edit == nullptr) return false;
    // The earlier value is put back at the end instead of false, so a nested call does not reopen
    // the display path for the outer one.
    const bool wasUpdating = m_updating;
    m_updating = true;
    const double value = ParseDouble(VSK::GetWindowTextString(GetDlgItem(m_pane, id)));
    // An emptied field withdraws the pressure calibration, whichever group it is in; the box
    // and icon follow at once, as the notification that would move them is not taken now.
    if (IsNoValueNaN(value)) {
        m_settings.SetBool(PressureKind, PressureAppliedId, false);
        CheckDlgButton(m_pane, PressureApplyBox, BST_UNCHECKED);
        SetItemImage(PressureIcon, m_notApplied);
    }
    // Stored even when it is the no-value NaN, so that the checks below see the emptied field.
    m_settings.SetDouble(group->kind, edit->id, ToStoredValue(value, PrefixFactor(*group, *edit)));
    // A group whose values fail their check, or no longer make a calibration (an emptied field
    // of its own), is withdrawn.
    for (const DuoGroup& checked : m_table.groups) {
        // Every group is checked, not just the edited one. The withdrawn flag is committed at once
        // and its box and icon are set directly, since m_updating blocks the usual refresh.
        ModelBaseNoTpl* model = ModelOf(checked.kind);
        if (model == nullptr || (model->CheckSettings().code == 0 && !AppliedFlagWithoutCalibration(*model)))
            continue;
        m_settings.SetBool(checked.kind, checked.appliedId, false);
        model->Commit();
        ShowApplied(checked, false);
    }
    // Must come before m_updating is restored, so that changes announced by these commits do not
    // rewrite the fields.
    Publish(m_table.modelKinds);
    m_updating = wasUpdating;
    return true;
}

bool DuoCalibrationEngine::OnClicked(int id)
{
    // The first group that owns the control takes the click; false means that it belongs to none
    // of them.
    for (const DuoGroup& group : m_table.groups) {
        if (id == group.applyBox) {
            OnApplyCheck(group);
            return true;
        }
        if (id == group.lowButton || id == group.highButton) {
            OnSample(group, id);
            return true;
        }
    }
    return false;
}

bool DuoCalibrationEngine::OnSelChange(int id)
{
    if (id == CatheterCombo) {
        OnCatheterChange();
        return true;
    }
    // Groups without a unit setting are passed over, so their unused combo id is not compared.
    for (const DuoGroup& group : m_table.groups)
        if (group.unitId != 0 && id == group.unitCombo) {
            OnKnownUnitChange(group);
            return true;
        }
    return false;
}

void DuoCalibrationEngine::OnApplyCheck(const DuoGroup& group)
{
    ModelBaseNoTpl* model = ModelOf(group.kind);
    if (model == nullptr) return;
    const HWND box = GetDlgItem(m_pane, group.applyBox);
    // The box already shows its new state when the click arrives, so a refused tick has to be
    // taken back from the display.
    const bool checked = IsDlgButtonChecked(m_pane, group.applyBox) == BST_CHECKED;
    IdStringPair status = IdStringPair::Empty();
    if (checked) {
        // Two tests come before the flag is written: the values must pass their own check, then
        // the calibration must be able to bind to the document. An empty optional from the second
        // means no objection. A refusal here leaves the setting untouched.
        status = model->CheckSettings();
        if (status.code == 0 && m_document != nullptr)
            status = WhyCalibrationCannotBind(*m_document, *model).value_or(IdStringPair::Empty());
        if (status.code != 0) {
            ShowApplied(group, false);
            ShowBalloon(box, status);
            return;
        }
    }
    m_settings.SetBool(group.kind, group.appliedId, checked);
    model->Commit();
    SetItemImage(group.icon, checked ? m_applied : m_notApplied);
    // Clearing the box needs no further test; the flag has been committed as false.
    if (!checked) return;
    status = model->CheckSettings();
    if (status.code != 0) {
        ShowApplied(group, false);
    } else {
        // The model's status is read after the commit, so it can report trouble from applying the
        // calibration. In that case the flag is withdrawn and committed a second time.
        status = model->GetStatus();
        if (status.code != 0) {
            ShowApplied(group, false);
            m_settings.SetBool(group.kind, group.appliedId, false);
            model->Commit();
        }
    }
    // The status holds the result of the last check made, and the balloon on the box explains that
    // failure.
    if (status.code == 0) {
        SetItemImage(group.icon, m_applied);
    } else {
        SetItemImage(group.icon, m_notApplied);
        ShowBalloon(box, status);
    }
}

void DuoCalibrationEngine::OnSample(const DuoGroup& group, int button)
{
    const std::int32_t channel = SetupChannel(group.channelId);
    // The tests run from left to right, so the selection is only queried with a document and a
    // real channel. All three failures give the group's no-selection warning.
    if (m_document == nullptr || channel == NoChannelSetting || !m_document->HasSelectionInOneBlock(channel)) {
        ShowWarningBalloonRes(GetDlgItem(m_pane, button), group.noSelectionTitle, group.noSelectionText);
        return;
    }
    // The last argument is 0 for the low point and 1 for the high one.
    group.sample(m_sender, *m_document, button == group.lowButton ? 0 : 1);
}

void DuoCalibrationEngine::OnKnownUnitChange(const DuoGroup& group)
{
    const std::optional<VSK::PrefixedUnit> chosen = ChosenUnit(m_pane, group.unitCombo, group.unitChoices());
    if (!chosen) return;
    // The old factor has to be read before SetUnit, or both factors would be the same and the
    // known values would not be rescaled.
    const double from = Tavrin::PrefixFactor(m_settings.GetUnit(group.kind, group.unitId));
    const double to = Tavrin::PrefixFactor(*chosen);
    const double low = m_settings.GetDouble(group.kind, group.lowKnown.id);
    const double high = m_settings.GetDouble(group.kind, group.highKnown.id);
    m_settings.SetUnit(group.kind, group.unitId, *chosen);
    m_settings.SetDouble(group.kind, group.lowKnown.id, Rescaled(low, from, to));
    m_settings.SetDouble(group.kind, group.highKnown.id, Rescaled(high, from, to));
    // One commit after the three writes publishes the unit together with the values rescaled for
    // it.
    if (ModelBaseNoTpl* model = ModelOf(group.kind)) model->Commit();
}

bool DuoCalibrationEngine::AreAllValuesEmpty() const
{
    // Reads the models, not the text of the fields. A single stored number is enough for false,
    // and 0 counts as a number.
    for (const DuoGroup& group : m_table.groups)
        for (const DuoEdit* edit : {&group.lowSampled, &group.highSampled, &group.lowKnown, &group.highKnown})
            if (!IsNoValueNaN(m_settings.GetDouble(group.kind, edit->id))) return false;
    return true;
}

void DuoCalibrationEngine::OnCatheterChange()
{
    const auto position = static_cast<std::int32_t>(SendDlgItemMessageW(m_pane, CatheterCombo, CB_GETCURSEL, 0, 0));
    const std::int32_t catheter = ListPositionToCatheterIndex(WorkflowType(), position);
    // Stored before the question is asked, because ApplyCatheterDefaults reads the catheter back
    // from this setting. Answering No keeps the new choice and leaves the values as they are.
    m_settings.SetEnum(SetupKind, CatheterId, catheter);
    // With no values to lose, the defaults are filled in without asking.
    if (AreAllValuesEmpty()) {
        ApplyCatheterDefaults();
        return;
    }
    const HWND owner = m_document != nullptr ? m_document->MainWindow() : nullptr;
    const VSK::String& question = ModuleText(catheter == ManualCatheter ? ManualQuestion : DefaultsQuestion);
    if (MessageBoxW(owner, question.CStr(), ModuleText(CaptionText).CStr(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
        ApplyCatheterDefaults();
}

void DuoCalibrationEngine::ApplyCatheterDefaults()
{
    CatheterPreset preset;
    MakeCatheterPreset(m_settings.GetEnum(SetupKind, CatheterId, ManualCatheter), preset);
    // All the applied flags are cleared before the first value is replaced, so no group counts as
    // applied while it holds a mixture of old and new values.
    for (const DuoGroup& group : m_table.groups) m_settings.SetBool(group.kind, group.appliedId, false);
    for (const DuoGroup& group : m_table.groups) {
        // Each group takes four values in the order low sampled, low known, high sampled, high
        // known. For presetGroup 2 these are values 8, 9, 10 and 11.
        const auto first = static_cast<std::size_t>(group.presetGroup) * 4;
        // One factor serves both sampled points, since it depends only on the group's channel. The
        // known values are stored without conversion, and the unit that belongs to them is set
        // below.
        const double sampledFactor = PrefixFactor(group, group.lowSampled);
        m_settings.SetDouble(group.kind, group.lowSampled.id, ToStoredValue(preset.values[first], sampledFactor));
        m_settings.SetDouble(group.kind, group.lowKnown.id, preset.values[first + 1]);
        m_settings.SetDouble(group.kind, group.highSampled.id, ToStoredValue(preset.values[first + 2], sampledFactor));
        m_settings.SetDouble(group.kind, group.highKnown.id, preset.values[first + 3]);
        if (group.unitId != 0) m_settings.SetUnit(group.kind, group.unitId, VSK::PrefixedUnit(group.unitBase, preset.kind));
    }
    // Publishing waits until all the groups are filled, so the first commit already finds the
    // complete preset in the models.
    Publish(m_table.defaultsPublishOrder);
}

}  // namespace Tavrin
