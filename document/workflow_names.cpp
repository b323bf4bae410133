/*
 * Holds the step tables of the six workflow types and answers from them, and from the document's
 * settings, what a workflow shows and permits. The workflow type picks a table; the current step
 * and the analysis choice then decide which commands are allowed and how the views are laid out.
 * Settings are read again on each call, so answers follow the document without any refresh.
 * VisitHostViews and IsViewOutsideLayout stand apart from the tables and serve the document's code
 * that searches, closes or arranges host views.
 */
#include "document/workflow_names.h"

#include <algorithm>
#include <array>
#include <span>

#include "document/models/setting_reads.h"
#include "document/models/workflow_info.h"
#include "document/setting_ids.h"
#include "foundation/module_instance.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {
namespace {


// clang-format off
constexpr WorkflowStep Type1[] = {
    {430, 1, 1, L"pv_setup_tavrin_small"}, {431, 2, 2, L"pv_pressure_calibration_small"},
    {432, 3, 3, L"pv_conductance_calibration_small"}, {434, 4, 4, L"pv_sampling_small"},
    {435, 5, 5, L"pv_cuvette_calibration_small"}, {436, 6, 6, L"pv_saline_calibration_small"},
    {437, 8, 10, L"pv_alpha_calibration_small"}, {438, 7, 7, L"pv_analyze_small"}};
// Row order is the order in which GetStep counts, from 0, and it need not follow the numbers in
// the rows: here the row with title 439 comes third, before the one with title 434.
constexpr WorkflowStep Type2[] = {
    {430, 1, 1, L"pv_setup_tavrin_large"}, {431, 2, 2, L"pv_pressure_calibration_large"},
    {439, 9, 11, L"pv_volume_calibration_large"}, {434, 4, 4, L"pv_sampling_large"},
    {436, 6, 6, L"pv_saline_calibration_large"}, {437, 8, 10, L"pv_alpha_calibration_large"},
    {438, 7, 7, L"pv_analyze_large"}};
constexpr WorkflowStep Type3[] = {
    {430, 1, 1, L"pv_setup_tavrin_echo"}, {431, 2, 2, L"pv_pressure_calibration_echo"},
    {439, 10, 14, L"pv_volume_calibration_echo"}, {434, 4, 4, L"pv_sampling_echo"},
    {438, 7, 7, L"pv_analyze_echo"}};
constexpr WorkflowStep Type4[] = {
    {430, 1, 1, L"pv_setup_tavrin_duo_admittance"}, {433, 11, 17, L"pv_zozu_calibration_duo"},
    {434, 4, 4, L"pv_sampling_echo"}, {438, 7, 7, L"pv_analyze_echo"}};
constexpr WorkflowStep Type5[] = {
    {430, 1, 1, L"pv_setup_tavrin_duo_conductance_small"}, {433, 12, 18, L"pv_zozu_conductance_calibration_duo"},
    {434, 4, 4, L"pv_sampling_small"}, {435, 5, 5, L"pv_cuvette_calibration_small"},
    {436, 6, 6, L"pv_saline_calibration_small"}, {437, 8, 10, L"pv_alpha_calibration_small"},
    {438, 7, 7, L"pv_analyze_small"}};
constexpr WorkflowStep Type6[] = {
    {430, 1, 1, L"pv_setup_tavrin_duo_conductance_large"}, {433, 12, 18, L"pv_zozu_conductance_calibration_duo"},
    {482, 13, 19, L"pv_rho_large"}, {434, 4, 4, L"pv_sampling_large"},
    {436, 6, 6, L"pv_saline_calibration_large"}, {437, 8, 10, L"pv_alpha_calibration_large"},
    {438, 7, 7, L"pv_analyze_large"}};
// clang-format on
constexpr WorkflowStep DefaultStep{430, 1, 1, L"pv_workflows"};

// An unknown type gives an empty span, which makes lookups fall through to their fallback. The
// spans refer to constant arrays that live as long as the module, so pointers to their steps stay
// valid.
std::span<const WorkflowStep> StepsOf(std::int32_t type)
{
    switch (type) {
    case 1: return Type1;
    case 2: return Type2;
    case 3: return Type3;
    case 4: return Type4;
    case 5: return Type5;
    case 6: return Type6;
    default: return {};
    }
}

template <unsigned Index>
ULONG DocumentMessage()
{
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, Index>::GetMsgId(&id);
    return id;
}

// This id comes from the host's own message class, not the document's; ScrollToRegion sends its
// message under the same one.
ULONG HostVazorView()
{
    ULONG id = 0;
    MsgIdClass<&HostDocMsgGUID, 2>::GetMsgId(&id);
    return id;
}

bool In(std::int32_t step, std::initializer_list<std::int32_t> steps)
{
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

}  // namespace

// Visits the views of the node itself, then goes down into each child node. A null node is simply
// passed over. The view is held only for the duration of the call, so a visitor that wants to keep
// it must take its own reference.
void VisitHostViews(IHostViewNode* node, const std::function<void(IHostView& view, ULONG typeId)>& visit)
{
    if (node == nullptr) return;
    ComPtr<IHostEnum> views;
    // Any answer but S_OK ends the enumeration, and a failure to list views does not keep the
    // children from being visited.
    if (SUCCEEDED(node->EnumViews(views.ReleaseAndGetAddressOf())) && views)
        for (ComPtr<IUnknown> item; views->Next(item.ReleaseAndGetAddressOf()) == S_OK;) {
            ComPtr<IHostView> view;
            ComPtr<IUnknown> viewClass;
            ComPtr<IHostViewClass> typed;
            ULONG type = 0;
            // Each query relies on the one before it, and the short circuit stops at the first
            // failure. An item that does not lead to a type id is skipped, so visitors never see a
            // view of unknown type.
            if (FAILED(item->QueryInterface(IID_IHostView, reinterpret_cast<void**>(view.ReleaseAndGetAddressOf()))) ||
                FAILED(view->GetViewClass(viewClass.ReleaseAndGetAddressOf())) || !viewClass ||
                FAILED(viewClass->QueryInterface(IID_IHostViewClass, reinterpret_cast<void**>(typed.ReleaseAndGetAddressOf()))) ||
                FAILED(typed->GetTypeId(&type)))
                continue;
            visit(*view.Get(), type);
        }
    ComPtr<IHostEnum> children;
    if (SUCCEEDED(node->EnumChildNodes(children.ReleaseAndGetAddressOf())) && children)
        for (ComPtr<IUnknown> item; children->Next(item.ReleaseAndGetAddressOf()) == S_OK;) {
            ComPtr<IHostViewNode> child;
            if (SUCCEEDED(item->QueryInterface(IID_IHostViewNode, reinterpret_cast<void**>(child.ReleaseAndGetAddressOf()))))
                VisitHostViews(child.Get(), visit);
        }
}

bool IsViewOutsideLayout(ULONG viewTypeId, const std::vector<ViewPlacement>& layout)
{
    // The workflow view is in none of the layouts built here, so without this exception it would
    // be closed along with the strays. Given an empty layout, every other type counts as outside.
    if (viewTypeId == DocumentMessage<MessageIndex::WorkflowView>()) return false;
    return std::none_of(layout.begin(), layout.end(),
                        [&](const ViewPlacement& place) { return place.viewTypeId == viewTypeId; });
}

// For type 4, with four rows, index 3 gives the last row and index 4 gives null. A negative index
// gives the default step, as does index 0 of an unknown type; index 1 of that type gives null.
const WorkflowStep* WorkflowNames::GetStep(std::int32_t type, std::int32_t index)
{
    const std::span<const WorkflowStep> steps = StepsOf(type);
    if (index >= 0 && static_cast<std::size_t>(index) < steps.size()) return &steps[static_cast<std::size_t>(index)];
    return index < 1 ? &DefaultStep : nullptr;
}

// Searches by the number stored in the step, not by its position, and has no default: callers must
// handle null.
const WorkflowStep* WorkflowNames::FindStepByNumber(std::int32_t type, std::int32_t stepNumber)
{
    for (const WorkflowStep& step : StepsOf(type))
        if (step.stepNumber == stepNumber) return &step;
    return nullptr;
}

bool WorkflowNames::IsWorkflowOff() const { return !BoolSetting(m_document.FindSetupModel().get(), 34); }

std::int32_t WorkflowNames::GetWorkflowType() const { return WorkflowInfo(&m_document).GetWorkflowType(); }

VSK::String WorkflowNames::GetStepTitle(std::int32_t index) const
{
    const WorkflowStep* step = GetStep(GetWorkflowType(), index);
    // An index past the last step gives an empty title.
    return step != nullptr ? VSK::String::ConstructFromResource(VSK::ModuleInstance(), step->titleId, true)
                           : VSK::String();
}

VSK::String WorkflowNames::GetStepImageName(std::int32_t stepNumber) const
{
    const WorkflowStep* step = FindStepByNumber(GetWorkflowType(), stepNumber);
    // A number the current type does not have falls back to the default image, so a name is
    // returned in either case.
    return VSK::String(step != nullptr ? step->imageName : DefaultStep.imageName);
}

void WorkflowNames::GetOptionalParameterIds(std::vector<std::int32_t>& ids) const
{
    // Cleared before the test, so the caller's old ids do not survive when the workflow is off or
    // the analysis choice is not 0.
    ids.clear();
    if (IsWorkflowOff() || AnalysisChoice() != 0) return;
    ids.insert(ids.end(), {26, 27, 28});
}

// The -1 passed here equals none of the step numbers tested in this code, so with it the
// step-bound commands are refused and the layout stays empty.
std::int32_t WorkflowNames::CurrentStep() const { return EnumSetting(m_document.GetModel(WorkflowViewKind).get(), 25, -1); }

std::int32_t WorkflowNames::AnalysisChoice() const
{
    return EnumSetting(m_document.GetModel(AnalysisStepKind).get(), 20, -1);
}

bool WorkflowNames::IsCommandAllowedInStep(ULONG command) const
{
    // With the workflow off there is no step to hold commands back, so this test has to come
    // before the step is looked at.
    if (IsWorkflowOff()) return true;
    using namespace MessageIndex;
    const std::int32_t step = CurrentStep();
    if (command == DocumentMessage<OpenHemodynamicsTable>()) return In(step, {7, 8});
    if (command == DocumentMessage<Analyze>()) return In(step, {7, 8, 6});
    if (command == DocumentMessage<OpenPRSWPlot>() || command == DocumentMessage<OpenDpDtMaxEDVPlot>() ||
        command == DocumentMessage<OpenPVAEDVPlot>() || command == DocumentMessage<OpenPVAESPPlot>())
        return step == 7;
    if (command == DocumentMessage<OpenSalineCalibration>()) return step == 6;
    if (command == DocumentMessage<OpenCuvetteCalibration>()) return step == 5;
    // In spite of its name this command depends on the step: it is allowed in 5 and 6, and in 7
    // unless the analysis choice is 0.
    if (command == DocumentMessage<AlwaysEnabledCommand>())
        return In(step, {6, 5, 7}) && !(step == 7 && AnalysisChoice() == 0);
    // A command not listed above is allowed in every step, so a new one that should be restricted
    // needs its own line.
    return true;
}

void WorkflowNames::BuildViewLayout(std::vector<ViewPlacement>& layout) const
{
    using namespace MessageIndex;
    // Each placement is left, top, right and bottom in percent of the main window's client area.
    // In step 5 the cuvette view takes 0 to 50 from the top and the host's view takes 50 to 100.
    // Steps without a case, and step 7 with a choice other than 0 or 1, leave the list empty,
    // which ArrangeWorkflowViews takes as nothing to do.
    layout.clear();
    if (IsWorkflowOff()) return;
    const std::int32_t step = CurrentStep();
    const std::int32_t choice = AnalysisChoice();
    const ULONG vazor = HostVazorView();
    if (step == 5) {
        layout = {{DocumentMessage<CuvetteCalibrationView>(), 0, 0, 100, 50}, {vazor, 0, 50, 100, 100}};
    } else if (step == 6) {
        layout = {{DocumentMessage<SalineCalibrationView>(), 0, 0, 50, 60},
                  {DocumentMessage<LoopView>(), 50, 0, 100, 60},
                  {vazor, 0, 60, 100, 100}};
    } else if (step == 7 && choice == 1) {
        // Three plots share the upper row as 33, 33 and 34 percent; the last takes the remainder
        // so that the row reaches the right edge.
        layout = {{DocumentMessage<PRSWPlotView>(), 0, 0, 33, 50},
                  {DocumentMessage<PVAEDVPlotView>(), 33, 0, 66, 50},
                  {DocumentMessage<PVAESPPlotView>(), 66, 0, 100, 50},
                  {DocumentMessage<LoopView>(), 0, 50, 40, 100},
                  {vazor, 40, 50, 100, 100}};
    } else if ((step == 7 && choice == 0) || step == 8) {
        layout = {{DocumentMessage<HemodynamicsTableView>(), 0, 0, 100, 50},
                  {DocumentMessage<LoopView>(), 0, 50, 40, 100},
                  {vazor, 40, 50, 100, 100}};
    }
}

}  // namespace Tavrin
