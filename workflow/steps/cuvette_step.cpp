#include "workflow/steps/cuvette_step.h"

#include "controls/quiet_edit.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/format_stream.h"
#include "foundation/number_format.h"
#include "foundation/window_text.h"
#include "platform/win32/controls.h"
#include "workflow/steps/two_point_step.h"

namespace Tavrin {
namespace {

constexpr std::int32_t ConductanceKind = 3;
constexpr std::int32_t ConductanceUnitId = 13;
constexpr UINT SlopeUnitFormat = 268;
constexpr int Descriptions[] = {CuvetteStep::Instructions};

VSK::PrefixedUnit UnitSetting(Model* model, std::int32_t id)
{
    VSK::PrefixedUnit* unit = nullptr;
    if (model != nullptr) model->GetTextSetting(id, &unit);
    return unit != nullptr ? *unit : VSK::PrefixedUnit();
}

}  // namespace

CuvetteStep::CuvetteStep(TavrinDocument* document) : StepDlgBase(document, ModelKind) {}

const StepPaneLists& CuvetteStep::PaneLists()
{
    static const StepPaneLists lists{.descriptions = Descriptions};
    return lists;
}

VSK::PrefixedUnit CuvetteStep::ConductanceUnit() const
{
    return GetDocument() != nullptr ? UnitSetting(GetDocument()->GetModel(ConductanceKind).get(), ConductanceUnitId)
                                    : VSK::PrefixedUnit();
}

double CuvetteStep::VolumeFactor() const { return TwoPoint::UnitFactor(UnitSetting(GetModel(), VolumeUnitId)); }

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
    if (settings == nullptr || (id != SlopeEdit && id != OffsetEdit)) {
        handled = FALSE;
        return 0;
    }
    const bool outermost = !m_updatingFromEdit;
    m_updatingFromEdit = true;
    const double typed = ParseDouble(VSK::GetWindowTextString(GetDlgItem(id)));
    TwoPoint::ClearDoneIfEmptied(*settings, DoneId, typed);
    if (id == OffsetEdit) {
        settings->SetDoubleSetting(OffsetId, TwoPoint::Scale(typed, VolumeFactor()));
    } else {
        const double conductance = TwoPoint::UnitFactor(ConductanceUnit());
        settings->SetDoubleSetting(SlopeId, TwoPoint::Scale(typed, VolumeFactor() / conductance));
    }
    NotifyModelChanged();
    if (outermost) m_updatingFromEdit = false;
    return 0;
}

void CuvetteStep::OnModelChanged(const SettingIdSet& changed)
{
    Model* model = GetModel();
    if (model == nullptr) return;
    if (changed.test(DoneId)) CheckDlgButton(StepDoneBoxId, BoolSetting(model, DoneId) ? BST_CHECKED : BST_UNCHECKED);
    if (m_updatingFromEdit) return;
    const double volume = VolumeFactor();
    const double conductance = TwoPoint::UnitFactor(ConductanceUnit());
    if (changed.test(SlopeId))
        SetWindowTextDouble(GetDlgItem(SlopeEdit), TwoPoint::Scale(DoubleSetting(model, SlopeId), conductance / volume));
    if (changed.test(OffsetId))
        SetWindowTextDouble(GetDlgItem(OffsetEdit), TwoPoint::Scale(DoubleSetting(model, OffsetId), 1.0 / volume));
}

LRESULT CuvetteStep::OnDone(WORD, WORD, HWND, BOOL&)
{
    OnDoneClicked(DoneId);
    return 0;
}

}  // namespace Tavrin
