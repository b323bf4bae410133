/*
 * Lets the user enter a rho value and a segment length, pick the length from the catheter's
 * segments, and apply both as a calibration. Control handlers write into the step's own model and
 * then call NotifyModelChanged; OnModelChanged goes the other way and fills the controls from the
 * model. While an edit is being stored, m_writing makes OnModelChanged return at once, so the text
 * under the caret is not rewritten. The catheter is read from the set-up model and decides both
 * the segment choices and whether the length controls are enabled.
 */
#include "workflow/steps/duo_rho_calibration_step.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "controls/quiet_edit.h"
#include "document/calibration_standing.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/format_stream.h"
#include "foundation/marker_nan.h"
#include "foundation/number_format.h"
#include "foundation/window_text.h"
#include "platform/win32/controls.h"
#include "workflow/catheter_presets.h"
#include "workflow/step_balloons.h"
#include "workflow/steps/duo_setting_accessors.h"
#include "workflow/steps/step_done_box.h"
#include "document/setting_ids.h"

namespace Tavrin {
namespace {

// Used only while the model holds NaN for rho; a stored number is kept.
constexpr double DefaultRho = 1.4;
constexpr double MillimetresPerMetre = 1000.0;
constexpr UINT CatheterCaptionFormat = 1283;
// Bounds the segment index to 0 to 3, both when it is read from the model and when it is read from
// the combo box.
constexpr int SegmentCount = 4;
constexpr double DropDownWidening = 1.1;
// Catheters without segments: "Mouse", "Rat" and "Manual".
constexpr std::int32_t Unsegmented[] = {0, 1, 7};
constexpr int CatheterControls[] = {DuoRhoCalibrationStep::LengthLabel, DuoRhoCalibrationStep::LengthEdit,
                                    DuoRhoCalibrationStep::LengthUnit, DuoRhoCalibrationStep::SegmentLabel,
                                    DuoRhoCalibrationStep::SegmentCombo};
constexpr int RhoDescriptions[] = {DuoRhoCalibrationStep::IntroText, DuoRhoCalibrationStep::EntryText,
                                DuoRhoCalibrationStep::CatheterCaption};

}  // namespace

DuoRhoCalibrationStep::DuoRhoCalibrationStep(TavrinDocument* document) : StepDlgBase(document, ModelKind) {}

const StepPaneLists& DuoRhoCalibrationStep::PaneLists()
{
    static const StepPaneLists lists{.descriptions = RhoDescriptions};
    return lists;
}

// Reads the set-up model, not this step's own, so the answer follows the set-up at the time of the
// call. ManualCatheter stands in when there is no document.
std::int32_t DuoRhoCalibrationStep::Catheter() const
{
    return GetDocument() != nullptr ? EnumSetting(GetDocument()->GetModel(SetupKind).get(), CatheterId, ManualCatheter)
                                    : ManualCatheter;
}

LRESULT DuoRhoCalibrationStep::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    StretchToAnchor(UpperSeparator);
    StretchToAnchor(LowerSeparator);
    const std::int32_t catheter = Catheter();
    VSK::OFormatStringStream caption(CatheterCaptionFormat);
    caption << GetCatheterName(catheter);
    SetDlgItemTextW(m_hWnd, CatheterCaption, caption.CStr());

    // The segment choices are built here for the catheter of this moment, and no other method here
    // refills the list.
    CatheterPreset preset;
    MakeCatheterPreset(catheter, preset);
    std::vector<VSK::String> segments;
    MakeSegmentChoices(preset, segments);
    const HWND combo = GetDlgItem(SegmentCombo);
    m_segments.SubclassWindow(combo);
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const VSK::String& segment : segments)
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(segment.CStr()));
    // The list is widened relative to its present width, and the cast drops the fraction: 205
    // pixels become 225.
    const auto dropped = static_cast<double>(::SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0));
    ::SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(dropped * DropDownWidening), 0);

    SubclassQuietEdit(GetDlgItem(RhoEdit));
    SubclassQuietEdit(GetDlgItem(LengthEdit));

    // Runs before the first OnModelChanged, so a new calibration opens with 1.4 and a length of 0
    // instead of NaN in the edits.
    if (ModelBaseNoTpl* settings = GetSettings()) {
        if (std::isnan(DoubleSetting(settings, RhoId))) settings->SetDoubleSetting(RhoId, DefaultRho);
        if (std::isnan(DoubleSetting(settings, SegmentLengthId))) settings->SetDoubleSetting(SegmentLengthId, 0.0);
    }
    // Handing over the model's own setting ids makes the guarded branches of OnModelChanged run,
    // which fills the controls for the first time.
    if (Model* model = GetModel()) OnModelChanged(model->GetSettingIds());
    OnDocumentChanged(0);
    return StepDlgBase::OnInitDialog(message, wParam, lParam, handled);
}

void DuoRhoCalibrationStep::OnModelChanged(const SettingIdSet& changed)
{
    Model* model = GetModel();
    if (m_writing || model == nullptr) return;
    // A change recorded under setting 94 is unfolded first, so the tests below also see the
    // setting it names.
    const SettingIdSet ids = WithRecordedChange(changed, model);
    if (HoldsSetting(ids, AppliedId)) CheckApplyBox(BoolSetting(model, AppliedId));
    // Done on each call whatever ids arrived, because the catheter belongs to another model.
    // Catheter 7 disables the five length and segment controls, catheter 2 enables them.
    const std::int32_t catheter = Catheter();
    const bool segmented = std::find(std::begin(Unsegmented), std::end(Unsegmented), catheter) == std::end(Unsegmented);
    for (const int id : CatheterControls) EnableDlgItem(id, segmented);
    // Rho is shown as stored, while the length is scaled for display: 0.005 m appears as 5.
    if (HoldsSetting(ids, RhoId)) SetWindowTextDouble(GetDlgItem(RhoEdit), DoubleSetting(model, RhoId));
    if (HoldsSetting(ids, SegmentLengthId))
        SetWindowTextDouble(GetDlgItem(LengthEdit), DoubleSetting(model, SegmentLengthId) * MillimetresPerMetre);
    if (HoldsSetting(ids, SegmentId)) {
        // A segment outside 0 to 3 is turned into -1, which clears the combo box's selection.
        const std::int32_t segment = EnumSetting(model, SegmentId, -1);
        ::SendMessageW(GetDlgItem(SegmentCombo), CB_SETCURSEL,
                       static_cast<WPARAM>(segment >= 0 && segment < SegmentCount ? segment : -1), 0);
    }
}

// Names only the length and rho, so the apply box and the chosen segment keep what they show.
void DuoRhoCalibrationStep::OnWarningShown()
{
    SettingIdSet edits;
    edits.set(SegmentLengthId);
    edits.set(RhoId);
    OnModelChanged(edits);
}

void DuoRhoCalibrationStep::CheckApplyBox(bool checked)
{
    CheckDlgButton(ApplyBox, checked ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT DuoRhoCalibrationStep::OnEditChange(WORD, WORD id, HWND, BOOL& handled)
{
    // EN_CHANGE is mapped without a control id, so edits of other controls arrive here too;
    // clearing handled passes them on along the message map.
    ModelBaseNoTpl* settings = GetSettings();
    if ((id != RhoEdit && id != LengthEdit) || settings == nullptr) {
        handled = FALSE;
        return 0;
    }
    // Must stay set over both notifications below, or OnModelChanged would reformat the number
    // while it is being typed.
    m_writing = true;
    const double value = ParseDouble(VSK::GetWindowTextString(GetDlgItem(id)));
    // An emptied field withdraws the applied calibration.
    if (IsNoValueNaN(value)) ClearDone(*settings, AppliedId);
    // Rho goes in unchanged and the length is turned into metres: 5 is stored as 0.005. An emptied
    // field stays NaN through the division.
    if (id == RhoEdit)
        settings->SetDoubleSetting(RhoId, value);
    else
        settings->SetDoubleSetting(SegmentLengthId, value / MillimetresPerMetre);
    // The status is read after the write, so it judges the new value. The box is unticked directly
    // because OnModelChanged does nothing while m_writing is set.
    if (settings->GetStatus().code != 0) {
        ClearDone(*settings, AppliedId);
        NotifyModelChanged();
        CheckApplyBox(false);
    }
    NotifyModelChanged();
    m_writing = false;
    return 0;
}

LRESULT DuoRhoCalibrationStep::OnSegmentChosen(WORD, WORD, HWND, BOOL&)
{
    ModelBaseNoTpl* settings = GetSettings();
    // CB_GETCURSEL answers -1 when nothing is selected, which the range test below turns away.
    const auto segment = static_cast<std::int32_t>(::SendMessageW(GetDlgItem(SegmentCombo), CB_GETCURSEL, 0, 0));
    if (settings == nullptr || segment < 0 || segment >= SegmentCount) return 0;
    CatheterPreset preset;
    MakeCatheterPreset(Catheter(), preset);
    // A catheter without segments has no length to take.
    if (static_cast<std::size_t>(segment) >= preset.segmentLengths.size()) return 0;
    // Preset lengths are in millimetres: 10 is stored as 0.01. Length and segment are both written
    // before the single notification, so listeners see them as a matching pair.
    settings->SetDoubleSetting(SegmentLengthId,
                               preset.segmentLengths[static_cast<std::size_t>(segment)] / MillimetresPerMetre);
    settings->SetEnumSetting(SegmentId, segment);
    NotifyModelChanged();
    return 0;
}

// Ticking has two stages: checks that stop it before anything is stored, then a look at the
// outcome once the model has been notified. Unticking skips both and is simply stored.
LRESULT DuoRhoCalibrationStep::OnApplyClicked(WORD, WORD, HWND, BOOL&)
{
    ModelBaseNoTpl* settings = GetSettings();
    if (settings == nullptr) return 0;
    const bool checked = IsDlgButtonChecked(ApplyBox) == BST_CHECKED;
    if (checked) {
        // The document is asked about binding only when the settings themselves pass, so the
        // balloon names a settings problem first.
        IdStringPair invalid = settings->CheckSettings();
        if (invalid.code == 0 && GetDocument() != nullptr)
            invalid = WhyCalibrationCannotBind(*GetDocument(), *settings).value_or(IdStringPair::Empty());
        // Refused before the write: the box goes back and the model is neither changed nor
        // notified.
        if (invalid.code != 0) {
            CheckApplyBox(false);
            ShowBalloon(GetDlgItem(ApplyBox), invalid);
            return 0;
        }
    }
    settings->SetBoolSetting(AppliedId, checked);
    NotifyModelChanged();
    if (!checked) return 0;
    // Read after the notification, so it reports the result of applying. A settings problem takes
    // precedence over the apply status.
    const IdStringPair invalid = settings->CheckSettings();
    const IdStringPair refused = invalid.code != 0 ? invalid : settings->GetApplyStatus();
    if (refused.code == 0) return 0;
    CheckApplyBox(false);
    // Withdraws the mark stored above when applying failed, and notifies again only if ClearDone
    // reports that it did so.
    if (invalid.code == 0 && ClearDone(*settings, AppliedId)) NotifyModelChanged();
    // What keeps the calibration from applying is told where the user clicked.
    if (!refused.title.IsEmpty() || !refused.message.IsEmpty()) ShowBalloon(GetDlgItem(ApplyBox), refused);
    return 0;
}

}  // namespace Tavrin
