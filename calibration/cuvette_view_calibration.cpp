// The cuvette view's calibration: the line it applies to the cuvette model (the fit by Apply,
// or the slope and intercept typed), the enable box, the workflow's follow-up of a changed fit,
// the readiness of the volume channel, and the copy of the graph or the table.

#include <cmath>

#include "calibration/cuvette_calib_data.h"
#include "calibration/cuvette_view.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/volume_channel_checks.h"
#include "foundation/marker_nan.h"
#include "foundation/number_format.h"
#include "foundation/utf16_text.h"
#include "foundation/window_text.h"
#include "host/tavrin_document.h"
#include "platform/owl/button.h"
#include "platform/owl/clipboard.h"
#include "platform/owl/edit.h"
#include "platform/owl/static.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/message_box.h"
#include "settings/results_view_copy_dlg.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

// The calibration line lives in the cuvette model as three settings: slope, intercept and an
// applied flag. ApplyClicked, EnableClicked, the two edit handlers and ApplyFitInWorkflow write
// them there, with slope and intercept in base units, and then call PublishLine to commit them
// together. ApplyClicked and a ticked enable box must first pass CheckChannelReady; typed numbers
// and the workflow's fit do not go through it. With the workflow on, UpdateCalibrationControls
// hides the whole row and ApplyFitInWorkflow stores the fit instead of the user.
constexpr std::int32_t WorkflowOnSetting = 34;
constexpr UINT CopyCaption = 142;

// A NaN goes back as it came instead of through the multiplication, because EnableClicked tells
// NoValueNaN apart from other NaNs and the kind must survive.
double ScaledToBase(double shown, double factor) { return std::isnan(shown) ? shown : shown * factor; }

}  // namespace

// Each test can end the call, so their order matters: no document gives false, a running workflow
// gives true without consulting either channel check, and UserDeclinesChannelUnitFix is reached
// only when the check before it returned false.
bool CuvetteView::CheckChannelReady(TavrinViewBase& view)
{
    TavrinDocument* document = view.GetDocument();
    if (document == nullptr) return false;
    if (BoolSetting(view.GetWorkflowSetup().get(), WorkflowOnSetting)) return true;
    if (CheckChannelCalcAllowsVolumeCalibration(*document)) return false;
    return !UserDeclinesChannelUnitFix(*document);
}

void CuvetteView::UpdateCalibrationControls()
{
    // Without a window behind Apply there is nothing to enable or show yet.
    if (m_apply->GetHandle() == nullptr) return;
    const bool sampling = IsSampling();
    const bool workflow = IsWorkflowOn();
    const bool applied = BoolSetting(Cuvette(), CuvetteAppliedSetting);
    m_apply->EnableWindow(m_fitValid && !sampling);
    m_enable->EnableWindow(!sampling);
    // The numbers can be edited only while the line is applied, so unticking the enable box greys
    // them but leaves them visible.
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{m_slopeLabel.get(), m_slope.get(),
                                                                     m_interceptLabel.get(), m_intercept.get()})
        control->EnableWindow(!sampling && applied);
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{
             m_enable.get(), m_slopeLabel.get(), m_slope.get(), m_interceptLabel.get(), m_intercept.get()})
        control->ShowWindow(workflow ? SW_HIDE : SW_SHOWNOACTIVATE);
    // Apply also needs a valid fit to be visible, unlike the rest of the row. LayoutResultBlock
    // shows and hides it by the same condition, so change both together.
    m_apply->ShowWindow(m_fitValid && !workflow ? SW_SHOWNORMAL : SW_HIDE);
}

void CuvetteView::PublishLine()
{
    Model* cuvette = Cuvette();
    if (cuvette == nullptr) return;
    // The document binds the volume channel to the line once the models have taken it.
    cuvette->Commit();
}

void CuvetteView::ApplyClicked()
{
    double intercept = 0.0, slope = 0.0;
    auto* settings = dynamic_cast<ModelBaseNoTpl*>(Cuvette());
    // The cast gives null for a missing model as well as for one of another type. The regression
    // is tried before CheckChannelReady, so the channel is checked only when there is a line to
    // store.
    if (settings == nullptr || !GetRegression(&intercept, &slope, nullptr) || !CheckChannelReady(*this)) return;
    // The regression is in shown units and the model holds base units: with a factor of 0.001, an
    // intercept of 250 would be stored as 0.25.
    settings->SetDoubleSetting(CuvetteInterceptSetting, intercept * InterceptToBase());
    settings->SetDoubleSetting(CuvetteSlopeSetting, slope * SlopeToBase());
    settings->SetBoolSetting(CuvetteAppliedSetting, true);
    PublishLine();
}

void CuvetteView::EnableClicked()
{
    auto* settings = dynamic_cast<ModelBaseNoTpl*>(Cuvette());
    if (m_refreshing || settings == nullptr) return;
    bool checked = m_enable->IsChecked();
    // A refused tick is taken back and the handler carries on, so that the flag stored below
    // matches the box.
    if (checked && !CheckChannelReady(*this)) {
        m_enable->Uncheck();
        checked = false;
    }
    // Any other NaN in the slope or intercept is replaced by NoValueNaN before the flag is stored;
    // real numbers stay untouched.
    for (const std::int32_t id : {CuvetteSlopeSetting, CuvetteInterceptSetting})
        if (const double value = DoubleSetting(settings, id); std::isnan(value) && !IsNoValueNaN(value))
            settings->SetDoubleSetting(id, NoValueNaN);
    settings->SetBoolSetting(CuvetteAppliedSetting, checked);
    PublishLine();
}

void CuvetteView::SlopeChanged() { StoreTypedLine(SlopeId, CuvetteSlopeSetting, SlopeToBase()); }

void CuvetteView::InterceptChanged() { StoreTypedLine(InterceptId, CuvetteInterceptSetting, InterceptToBase()); }

void CuvetteView::StoreTypedLine(int editId, std::int32_t settingId, double shownToBase)
{
    auto* settings = dynamic_cast<ModelBaseNoTpl*>(Cuvette());
    if (m_refreshing || settings == nullptr) return;
    // The flag stays up through the commit, so code that runs inside it can tell that the change
    // comes from an edit. Any new exit before the reset would leave it set.
    m_editing = true;
    const double typed = ParseDouble(VSK::GetWindowTextString(GetDlgItem(editId)));
    settings->SetDoubleSetting(settingId, ScaledToBase(typed, shownToBase));
    PublishLine();
    m_editing = false;
}

// Works from the fit held in the m_fit members, so these must be up to date before the call.
void CuvetteView::ApplyFitInWorkflow()
{
    auto* settings = dynamic_cast<ModelBaseNoTpl*>(Cuvette());
    if (settings == nullptr || !m_fitValid || !IsWorkflowOn()) return;
    const double intercept = m_fitIntercept * InterceptToBase();
    const double slope = m_fitSlope * SlopeToBase();
    // Compared in base units, as stored. A fit that has not moved returns here, which keeps the
    // applied flag as it is and saves a commit.
    if (VSK::IsNearlyEqual(DoubleSetting(settings, CuvetteInterceptSetting), intercept) &&
        VSK::IsNearlyEqual(DoubleSetting(settings, CuvetteSlopeSetting), slope))
        return;
    settings->SetDoubleSetting(CuvetteInterceptSetting, intercept);
    settings->SetDoubleSetting(CuvetteSlopeSetting, slope);
    // A changed line is stored but not applied: if the slope moves from 2.0 to 2.1, the model gets
    // 2.1 and the flag drops to false.
    settings->SetBoolSetting(CuvetteAppliedSetting, false);
    PublishLine();
}

// Returns true on every path, including a cancelled dialog and a clipboard that would not open.
// The choice is remembered only after OK and preselects the next dialog.
bool CuvetteView::CopyGraph()
{
    ResultsViewCopyDlg dialog(this, ResultsViewCopyDlg::CuvetteCopyResource, m_copyChoice);
    if (dialog.Execute() != IDOK) return true;
    m_copyChoice = dialog.Choice;
    const OWL::TClipboard clipboard(GetHandle());
    if (!clipboard) {
        MessageBoxW(GetHandle(), L"Unable to copy to clipboard at present", ModuleText(CopyCaption).CStr(), MB_OK);
        return true;
    }
    clipboard.EmptyClipboard();
    if (m_copyChoice == CopyChoiceTable) {
        const CuvetteCalibData* data = GetTableData();
        const std::wstring text = data != nullptr ? data->CopyText() : std::wstring();
        // Once SetClipboardData succeeds the system owns the block; only after a failure is it
        // still ours to free.
        if (const HGLOBAL block = VSK::NewUnicodeTextBlock(text.c_str(), text.size()))
            if (clipboard.SetClipboardData(CF_UNICODETEXT, block) == nullptr) GlobalFree(block);
    } else if (const HENHMETAFILE picture = RenderToMetafile()) {
        clipboard.SetClipboardData(CF_ENHMETAFILE, picture);
    }
    return true;
}

}  // namespace Tavrin
