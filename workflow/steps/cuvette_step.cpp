/*
 * Lets the user edit a slope and an offset that are stored unscaled and shown in prefixed units.
 * Typed text is parsed, converted with the factor of its field, stored and announced; model
 * changes come back through the inverse conversion. A flag shared by the two directions keeps a
 * field from being rewritten while it is being typed in.
 */
#include "workflow/steps/cuvette_step.h"

#include "controls/quiet_edit.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/format_stream.h"
#include "foundation/number_format.h"
#include "foundation/window_text.h"
#include "platform/win32/controls.h"
#include "calibration/model_values.h"
#include "foundation/marker_nan.h"
#include "workflow/steps/step_done_box.h"
#include "workflow/unit_scaling.h"
#include "document/setting_ids.h"

namespace Tavrin {
namespace {

constexpr std::int32_t ConductanceUnitId = 13;
constexpr UINT SlopeUnitFormat = 268;
constexpr int CuvetteDescriptions[] = {CuvetteStep::Instructions};

}  // namespace

CuvetteStep::CuvetteStep(TavrinDocument* document) : StepDlgBase(document, ModelKind) {}

const StepPaneLists& CuvetteStep::PaneLists()
{
    static const StepPaneLists lists{.descriptions = CuvetteDescriptions};
    return lists;
}

VSK::PrefixedUnit CuvetteStep::ConductanceUnit() const
{
    // Asked of the document at each call, so the slope's factor follows the unit currently set.
    // Without a document or model a default unit is returned.
    const std::shared_ptr<Model> conductance =
        GetDocument() != nullptr ? GetDocument()->GetModel(ConductanceKind) : nullptr;
    return conductance ? UnitSetting(*conductance, ConductanceUnitId) : VSK::PrefixedUnit();
}

double CuvetteStep::VolumeFactor() const
{
    return GetModel() != nullptr ? PrefixFactor(UnitSetting(*GetModel(), VolumeUnitId)) : 1.0;
}

// The slope is volume per conductance, so its factor is a quotient: a volume prefix of 1e-6 over a
// conductance prefix of 1e-3 gives 1e-3.
double CuvetteStep::SlopeFactor() const { return VolumeFactor() / PrefixFactor(ConductanceUnit()); }

LRESULT CuvetteStep::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    SubclassQuietEdit(GetDlgItem(OffsetEdit));
    SubclassQuietEdit(GetDlgItem(SlopeEdit));
    VSK::OFormatStringStream label(SlopeUnitFormat);
    label << VSK::String(ConductanceUnit().GetText().c_str());
    SetDlgItemTextW(m_hWnd, SlopeUnit, label.CStr());
    return StepDlgBase::OnInitDialog(message, wParam, lParam, handled);
}

LRESULT CuvetteStep::OnEditChange(WORD, WORD id, HWND, BOOL& handled)
{
    ModelBaseNoTpl* settings = GetSettings();
    // Clearing handled passes the notification on to the chained base class.
    if (settings == nullptr || (id != SlopeEdit && id != OffsetEdit)) {
        handled = FALSE;
        return 0;
    }
    // Only the call that raised the flag lowers it, so a nested notification cannot end the
    // protection early.
    const bool outermost = !m_updatingFromEdit;
    m_updatingFromEdit = true;
    const double typed = ParseDouble(VSK::GetWindowTextString(GetDlgItem(id)));
    // A field that parses to the no-value NaN also withdraws the step's done mark.
    if (IsNoValueNaN(typed)) ClearDone(*settings, DoneId);
    if (id == OffsetEdit)
        settings->SetDoubleSetting(OffsetId, ToStoredValue(typed, VolumeFactor()));
    else
        settings->SetDoubleSetting(SlopeId, ToStoredValue(typed, SlopeFactor()));
    NotifyModelChanged();
    if (outermost) m_updatingFromEdit = false;
    return 0;
}

void CuvetteStep::OnModelChanged(const SettingIdSet& changed)
{
    Model* model = GetModel();
    if (model == nullptr) return;
    // The box is updated before the flag is tested, so a done mark withdrawn by typing still shows
    // at once.
    if (changed.test(DoneId)) CheckDlgButton(StepDoneBoxId, BoolSetting(model, DoneId) ? BST_CHECKED : BST_UNCHECKED);
    if (m_updatingFromEdit) return;
    if (changed.test(SlopeId))
        SetWindowTextDouble(GetDlgItem(SlopeEdit), ToShownValue(DoubleSetting(model, SlopeId), SlopeFactor()));
    if (changed.test(OffsetId))
        SetWindowTextDouble(GetDlgItem(OffsetEdit), ToShownValue(DoubleSetting(model, OffsetId), VolumeFactor()));
}

LRESULT CuvetteStep::OnDone(WORD, WORD, HWND, BOOL&)
{
    OnDoneClicked(DoneId);
    return 0;
}

}  // namespace Tavrin
